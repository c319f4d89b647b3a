/*
 * Tests how text is recovered from InPage files and from text pasted out of that program, and how
 * the recovered lines become script blocks. File images are built byte by byte from small helpers:
 * a marker, then records with a length header, with filler blocks placed where they can split a
 * body. extract_text tries the records first and turns to a scan for UTF-16 text when they hold
 * none, giving no value when both fail. Pasted text goes back to Windows-1252 bytes and then
 * through the same code pairs. lines_to_blocks is tested separately, on plain lines.
 */
#include "qirt/formats/inpage.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace qirt::inpage {
namespace {

using Lines = std::vector<std::string>;

// Takes ints so that values above 0x7F need no cast in each list, and keeps zero bytes, at which a
// string literal would be cut off.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out += static_cast<char>(v);
  return out;
}

const std::string marker = bytes({0x0D, 0, 0, 0, 0, 0});

// Writes the lowest byte first, whatever the machine's own byte order. The last shift needs no
// mask, as only eight bits are left.
std::string u32(std::uint32_t v) {
  return bytes({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF), static_cast<int>(v >> 24)});
}

// One text record: its header (length in the low 16 bits) and its body.
std::string record(const std::string& body, std::uint32_t high = 0) {
  // record("x\r", 0xBEEF) gives the header 0xBEEF0002, stored as 02 00 EF BE. The body must stay
  // under 65536 bytes, or its length would run into the high half.
  return u32(static_cast<std::uint32_t>(body.size()) | (high << 16)) + body;
}

std::string filler() {
  std::string b;
  // Twenty numbers take 80 bytes; with the single 0xFE and 431 bytes of 0xFF that makes 512, and
  // the 1536 zeros bring the block to 2048.
  for (std::uint32_t i = 1; i <= 20; ++i) b += u32(i);
  b += '\xFE';
  b += std::string(431, '\xFF');
  b += std::string(1536, '\0');
  return b;
}

// Little-endian UTF-16 bytes of a text of BMP characters.
std::string utf16(std::u16string_view s) {
  std::string out;
  for (const char16_t u : s) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

TEST(InPageDecode, CodeTableAndChart) {
  struct Case {
    std::string in;
    std::string out;
  };
  // 0x04 takes the next byte with it, whatever that is. In 04 41 42 the pair has no meaning and
  // becomes one U+FFFD, so the letter A is gone and only B is read normally. The prefix also
  // changes line ends: a bare 0D gives a line feed, but 04 0D gives a carriage return.
  const Case cases[] = {
      {bytes({0x41, 0x04, 0x81}), "Aا"},
      {bytes({0x04, 0xD1, 0x04, 0xD2}), "۱۲"},
      {bytes({0x04, 0xA7}), "ھ"},                   // do-chashmi he closes the letters
      {bytes({0x04, 0xAF, 0x04, 0x9D}), "گگ"},      // gaf twice
      {bytes({0x04, 0xCB, 0x04, 0xF6}), "ﷲﷺ"},
      {bytes({0x04, 0xCC, 0x04, 0xEE}), "؟؟"},
      {bytes({0x04, 0xE0, 0x04, 0xFD, 0x04, 0xFE}), "…‘’"},
      {bytes({0x04, 0x80}), "\uFFFD"},
      {bytes({0x04, 0xB1, 0x04, 0xFF}), "\uFFFD\uFFFD"},
      {bytes({0x04, 0x41, 0x42}), "\uFFFDB"},       // the letter goes with the 0x04
      {bytes({0x04, 0x3A}), "^"},
      {bytes({0x04, 0x0D}), "\r"},
      {bytes({0x04, 0x20, 0x04, 0x09}), " \t"},
      {bytes({0x61, 0x0D, 0x62}), "a\nb"},
      {bytes({0x00, 0x03, 0x05, 0x08, 0x0E, 0x1F, 0xFF, 0x61}), "a"},
      {bytes({0xE9, 0x09}), "é\t"},
      {bytes({0x61, 0x04}), "a"},                   // a final 0x04 is dropped
      {"", ""},
  };
  // Inputs hold control bytes, so they are printed in escaped form.
  for (const auto& c : cases) EXPECT_EQ(decode_codes(c.in), c.out) << ::testing::PrintToString(c.in);
}

TEST(InPageFile, RecordsAfterTheMarker) {
  struct Case {
    const char* name;
    std::string file;
    std::optional<Lines> lines;
  };
  // A body counts only if its last byte is 0x0D. When it is not, the search goes on from inside
  // that body, which is how the marker nested between "ab" and "c" is found. A zero length also
  // resumes the search, unless it is followed by 00 FF FF FF FF, which ends it like an all-ones
  // header. Lines already read are kept when a later record is cut short.
  const Case cases[] = {
      {"letter and alef", "junk" + marker + record(bytes({0x41, 0x04, 0x81, 0x0D})), Lines{"Aا"}},
      {"two digits", marker + record(bytes({0x04, 0xD1, 0x04, 0xD2, 0x0D})), Lines{"۱۲"}},
      {"inner line break", marker + record(bytes({0x61, 0x0D, 0x62, 0x0D})), Lines{"a", "b"}},
      {"trailing spaces stripped", marker + record(bytes({0x61, 0x20, 0x20, 0x0D})), Lines{"a"}},
      {"high header bits ignored", marker + record("x\r", 0xBEEF), Lines{"x"}},
      {"records follow one another",
       marker + record("one\r") + record("two\r") + u32(0xFFFFFFFF), Lines{"one", "two"}},
      {"end header stops before later markers",
       marker + record("one\r") + u32(0xFFFFFFFF) + marker + record("two\r"), Lines{"one"}},
      {"end header right after the marker", marker + u32(0xFFFFFFFF) + marker + record("two\r"),
       std::nullopt},
      {"end pattern stops",
       marker + record("one\r") + u32(0) + bytes({0, 0xFF, 0xFF, 0xFF, 0xFF}) + marker +
           record("two\r"),
       Lines{"one"}},
      {"zero length resumes the search",
       marker + u32(0) + "zz" + marker + record("two\r"), Lines{"two"}},
      {"body without a final 0x0D is skipped; the search resumes inside it",
       marker + record("ab" + marker + record("in\r") + "c"), Lines{"in"}},
      {"body past the end keeps earlier lines",
       marker + record("one\r") + u32(50) + "short", Lines{"one"}},
      {"header cut short keeps earlier lines", marker + record("one\r") + "\x01\x00", Lines{"one"}},
      {"no marker at all", "plain bytes, nothing else", std::nullopt},
      {"empty file", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_text(c.file), c.lines) << c.name;
}

TEST(InPageFile, FillerBlocksAreCutOutAnywhere) {
  // A filler at an odd position inside a record body: the two halves join.
  const std::string body = "hello\r";
  // The header says 6, the length of "hello\r" without the filler. Fillers must therefore be cut
  // out before records are read; otherwise the body would take three filler bytes in place of
  // "lo\r".
  const std::string file = "x" + marker + u32(static_cast<std::uint32_t>(body.size())) + "hel" +
                           filler() + "lo\r";
  ASSERT_EQ((file.size() - 2048) % 2, 1u);
  EXPECT_EQ(extract_text(file), (Lines{"hello"}));
  // Two fillers in a row.
  EXPECT_EQ(extract_text(filler() + filler() + marker + record("a\r")), (Lines{"a"}));
  // A damaged filler is data, and is not removed.
  std::string damaged = filler();
  // Byte 100 lies in the run of 0xFF, so a single wrong byte is enough to stop the block counting
  // as filler. The body is then "hel" and three filler bytes, has no final 0x0D, and yields
  // nothing.
  damaged[100] = 'x';
  EXPECT_EQ(extract_text(marker + u32(6) + "hel" + damaged + "lo\r"), std::nullopt);
}

TEST(InPageFile, Utf16ScanWhenRecordsHoldNoText) {
  // Two lengths to stand on either side of the limit: 10 + 10 letters are accepted as text, 10 + 9
  // are not.
  const std::u16string urdu10 = u"ابپتٹثجچحخ";  // ten Urdu letters
  const std::u16string urdu9 = u"ابپتٹثجچح";
  struct Case {
    const char* name;
    std::string file;
    std::optional<Lines> lines;
  };
  // U+0001 breaks a run, and a carriage return inside a run starts a new line. The leading 0x07
  // puts each character at an odd offset, so both alignments have to be tried. Of the Latin runs
  // between the Urdu ones, "ab" is dropped and "Latin" is kept. The last row has a valid record,
  // but its lines are empty once stripped, so the scan still runs.
  const Case cases[] = {
      {"twenty letters", utf16(urdu10) + utf16(u"\x01") + utf16(urdu10),
       Lines{std::string("ابپتٹثجچحخ"), std::string("ابپتٹثجچحخ")}},
      {"nineteen letters", utf16(urdu10) + utf16(u"\x01") + utf16(urdu9), std::nullopt},
      {"odd alignment", "\x07" + utf16(urdu10 + u"\r" + urdu10),
       Lines{std::string("ابپتٹثجچحخ"), std::string("ابپتٹثجچحخ")}},
      {"short runs dropped, Latin runs between kept",
       utf16(urdu10 + u"\x01" + u"ab" + u"\x01" + u"Latin" + u"\x01" + urdu10 + u"\x01" +
             u"tail"),
       Lines{std::string("ابپتٹثجچحخ"), "Latin", std::string("ابپتٹثجچحخ")}},
      {"records of only spaces fall through",
       marker + record("  \r\r") + utf16(u"\x01" + urdu10 + u" \r " + urdu10),
       Lines{std::string("ابپتٹثجچحخ"), std::string("ابپتٹثجچحخ")}},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_text(c.file), c.lines) << c.name;
}

TEST(InPageFile, HostileBytesNeverCrash) {
  std::mt19937 random(20261221);
  // Holds records, a filler, an end header and twenty UTF-16 letters, so that random edits can
  // damage each path of the reader.
  std::string seed = "head" + marker + record(bytes({0x41, 0x04, 0x81, 0x0D})) + record("two\r") +
                     filler() + marker + u32(0xFFFFFFFF) + utf16(u"ابپتٹثجچحخابپتٹثجچحخ");
  for (int i = 0; i < 2000; ++i) {
    std::string file = seed;
    const int edits = 1 + static_cast<int>(random() % 8);
    // Erasing or cutting can leave the file empty, and the remainder by its size would then divide
    // by zero.
    for (int e = 0; e < edits && !file.empty(); ++e) {
      const std::size_t at = random() % file.size();
      switch (random() % 4) {
        case 0: file[at] = static_cast<char>(random()); break;
        case 1: file.erase(at, 1 + random() % 64); break;
        case 2: file.insert(at, marker); break;
        case 3: file.resize(at); break;
      }
    }
    const auto lines = extract_text(file);
    // Either outcome is accepted for a damaged file; what is asserted is that returned lines hold
    // no zero byte.
    if (lines) {
      for (const auto& line : *lines) EXPECT_EQ(line.find('\0'), std::string::npos);
    }
  }
}

TEST(InPagePaste, WindowsCodePageBackToUrdu) {
  struct Case {
    std::string clipboard;
    std::optional<std::string> text;
  };
  // The clipboard shows byte 0x82 as U+201A, so that character is turned back into 0x82 before the
  // pair 04 82 is decoded to beh. A character with no Windows-1252 byte is left out first, so the
  // 0x04 before it pairs with whatever follows. Text without such a code gives no value.
  const Case cases[] = {
      {"plain text", std::nullopt},
      {"\x04\u0081", "ا"},
      {"\x04\u201A", "ب"},                 // 0x82 in Windows-1252
      {"\x04\u0628\u201A", "ب"},           // beh has no byte: the 0x04 pairs with the next
      {"x\x04\u0628", "x"},                // and is dropped as the last byte
      {"\x04\u00D1\x04\u00D2\r\x04\u0081", "۱۲\nا"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_pasted(c.clipboard), c.text) << c.clipboard;
  // U+0085 and the Urdu letter are dropped. The byte 0x85 belongs to another character in
  // Windows-1252, while U+0081, used above, passes through as 0x81.
  EXPECT_EQ(to_windows_1252("a\u20AC\u0178\u00FF\u0085\u0627"), "a\x80\x9F\xFF");
}

Block block(BlockKind kind, std::string text) { return Block::make(kind, std::move(text)); }

TEST(InPageLines, KindsFromTheirForm) {
  using K = BlockKind;
  struct Case {
    const char* name;
    Lines lines;
    std::vector<Block> blocks;
  };
  // A name before the colon may have up to 24 characters and no digit; two words pass, four do
  // not. A bare "Ali:" makes the next line a speech even if it looks like a heading, and an empty
  // line cancels that. Input without any text still gives one empty heading.
  const Case cases[] = {
      {"heading, cue, direction and speech",
       {"  int. house - night ", "Ali: (softly) Hello"},
       {block(K::SceneHeading, "int. house - night"), block(K::Character, "Ali"),
        block(K::Parenthetical, "(softly)"), block(K::Dialogue, "Hello")}},
      {"Urdu heading and full-width colon",
       {"منظر ۱", "سلمیٰ\uFF1Aجی"},
       {block(K::SceneHeading, "منظر ۱"), block(K::Character, "سلمیٰ"), block(K::Dialogue, "جی")}},
      {"empty line clears the expected speech",
       {"Ali:", "", "INT. ROOM"},
       {block(K::Character, "Ali"), block(K::SceneHeading, "INT. ROOM")}},
      {"expected speech wins over a heading",
       {"Ali:", "INT. ROOM"},
       {block(K::Character, "Ali"), block(K::Dialogue, "INT. ROOM")}},
      {"digit in the name", {"Ali 2: hi"}, {block(K::Action, "Ali 2: hi")}},
      {"Urdu digit in the name", {"علی ۲: جی"}, {block(K::Action, "علی ۲: جی")}},
      {"two words", {"Old Ali: hi"}, {block(K::Character, "Old Ali"), block(K::Dialogue, "hi")}},
      {"four words", {"a b c d: hi"}, {block(K::Action, "a b c d: hi")}},
      {"24 characters", {std::string(24, 'a') + ": hi"},
       {block(K::Character, std::string(24, 'a')), block(K::Dialogue, "hi")}},
      {"25 characters", {std::string(25, 'a') + ": hi"}, {block(K::Action, std::string(25, 'a') + ": hi")}},
      {"sentence before the colon", {"He left. Then: more"}, {block(K::Action, "He left. Then: more")}},
      {"unclosed bracket", {"Ali: (no close"}, {block(K::Character, "Ali"), block(K::Dialogue, "(no close")}},
      {"only a direction", {"Ali: (beat)"}, {block(K::Character, "Ali"), block(K::Parenthetical, "(beat)")}},
      {"no colon", {"She waits."}, {block(K::Action, "She waits.")}},
      {"only empty lines", {"", "  "}, {block(K::SceneHeading, "")}},
      {"no lines", {}, {block(K::SceneHeading, "")}},
  };
  for (const auto& c : cases) {
    const Script script = lines_to_blocks(c.lines);
    // Compares whole blocks and not a shortened form, so an unexpected flag or mark on a block
    // would also fail here.
    EXPECT_EQ(script.blocks, c.blocks) << c.name;
    EXPECT_EQ(script.settings, ScriptSettings{}) << c.name;
    EXPECT_TRUE(script.title.fields.empty()) << c.name;
  }
}

}  // namespace
}  // namespace qirt::inpage
