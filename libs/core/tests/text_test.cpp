/*
 * Checks the basic operations on UTF-8 text: decoding and repair, splitting into lines, moving
 * between character boundaries, trimming, counting words and changing case, with a few small
 * helpers for ASCII comparison and hex digits. Positions are byte offsets, while characters are
 * code points. Decoding and repair share one rule for malformed input, giving one U+FFFD for each
 * bad byte. The white-space and case functions are also compared with direct ICU calls.
 */
#include "qirt/core/text.hpp"

#include <gtest/gtest.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

#include "qirt/core/title_page.hpp"

namespace qirt::text {
namespace {

TEST(Text, DecodeWalksCharactersAndRecoversFromBadBytes) {
  struct Case {
    std::string input;
    std::u32string chars;
  };
  const Case cases[] = {
      {"aß", U"aß"},
      {"اندرونی", U"اندرونی"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\x80z", U"a\uFFFDz"},             // stray continuation byte
      {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},  // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"\xE2\x82", U"\uFFFD\uFFFD"},            // cut short
  };
  for (const auto& c : cases) {
    std::u32string got;
    // decode moves the offset past what it has read. A bad byte moves it by one, so a character
    // cut short after two bytes gives two replacements and the loop still ends.
    for (std::size_t at = 0; at < c.input.size();) got += decode(c.input, at);
    EXPECT_EQ(got, c.chars) << c.input;
    // None of the inputs contains U+FFFD itself, so finding one in the result means that a byte
    // was malformed.
    EXPECT_EQ(is_valid_utf8(c.input), got.find(U'\uFFFD') == std::u32string::npos) << c.input;
  }
  // These three bytes are well formed, so validity cannot be judged by looking for U+FFFD in
  // decoded text.
  EXPECT_TRUE(is_valid_utf8("\xEF\xBF\xBD"));  // a real U+FFFD
}

TEST(Text, ValidUtf8ReplacesEachMalformedByte) {
  const std::pair<std::string, std::string> cases[] = {
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"caf\xE9", "caf\uFFFD"},
      {"\xC0\xAF!", "\uFFFD\uFFFD!"},  // overlong "/"
      {"", ""},
  };
  for (const auto& [input, want] : cases) {
    EXPECT_EQ(to_valid_utf8(input), want) << input;
    EXPECT_TRUE(is_valid_utf8(to_valid_utf8(input)));
  }
}

TEST(Text, ScriptTextHasNoNulAndNoMalformedByte) {
  using namespace std::string_literals;
  // The s suffix keeps the full length of each literal. Without it the string would end at the
  // first NUL, and the byte under test would be lost.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"a\0b"s, "a\uFFFDb"},
      {"\0\0"s, "\uFFFD\uFFFD"},
      {"caf\xE9\0"s, "caf\uFFFD\uFFFD"},
      {"اردو\0"s, "اردو\uFFFD"},
  };
  for (const auto& [input, want] : cases) {
    EXPECT_EQ(to_script_text(input), want);
    EXPECT_EQ(to_script_text(input).find('\0'), std::string::npos);
  }
}

TEST(Text, ByteOrderMarkAndLines) {
  EXPECT_EQ(without_bom("\xEF\xBB\xBFTitle: X"), "Title: X");
  EXPECT_EQ(without_bom("\xEF\xBB\xBF\xEF\xBB\xBF"), "\xEF\xBB\xBF");  // only one
  EXPECT_EQ(without_bom("Title"), "Title");

  using Lines = std::vector<std::string_view>;
  // There is one more line than there are line feeds, so empty text is one empty line and a final
  // line feed opens another.
  EXPECT_EQ(split_lines(""), Lines{""});
  EXPECT_EQ(split_lines("a"), Lines{"a"});
  EXPECT_EQ(split_lines("a\n\nb\n"), (Lines{"a", "", "b", ""}));
  EXPECT_EQ(split_lines("a\r\nb"), (Lines{"a\r", "b"}));  // only line feeds split
}

TEST(Text, BoundariesAndSteps) {
  // The bytes are a at 0, the alef at 1 and 2, and b at 3, so offset 2 is the only one inside a
  // character.
  const std::string s = "aاb";  // 'ا' is two bytes
  EXPECT_TRUE(is_char_boundary(s, 1));
  EXPECT_FALSE(is_char_boundary(s, 2));
  EXPECT_TRUE(is_char_boundary(s, 3));
  EXPECT_EQ(floor_boundary(s, 2), 1u);
  EXPECT_EQ(ceil_boundary(s, 2), 3u);
  // An offset past the end is brought back to the length, 4, just as stepping back from 0 stays at
  // 0.
  EXPECT_EQ(floor_boundary(s, 99), s.size());
  EXPECT_EQ(next_char(s, 1), 3u);
  EXPECT_EQ(prev_char(s, 3), 1u);
  EXPECT_EQ(prev_char(s, 0), 0u);
  EXPECT_EQ(char_count(s), 3u);
}

TEST(Text, TrimUsesUnicodeWhiteSpace) {
  EXPECT_EQ(trim("\u00A0\u2003 word\u3000\n"), "word");
  EXPECT_EQ(trim_start("  a b "), "a b ");
  EXPECT_EQ(trim_end("  a b "), "  a b");
  EXPECT_EQ(trim("\u200B x"), "\u200B x");  // zero width space is not White_Space
  EXPECT_EQ(trim("   "), "");
}

TEST(Text, CountWordsCountsRunsBetweenWhiteSpace) {
  // Malformed bytes count as word characters, so two of them with a space between are two words.
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"", 0},          {"   ", 0},     {"one", 1},          {" one  two\tthree\n", 3},
      {"a\u00A0b", 2},   {"a\u200Bb", 1}, {"\u2029x\u3000y", 2}, {"\xFF \xFE", 2},
  };
  for (const auto& [s, want] : cases) EXPECT_EQ(count_words(s), want) << s;
}

TEST(Text, FullCaseMappingChangesLength) {
  // "straße" grows from 6 characters to 7, and "ﬁx" shrinks from 4 bytes to 3, so offsets into the
  // original do not hold for the result.
  EXPECT_EQ(to_upper("straße"), "STRASSE");
  EXPECT_EQ(to_upper("ﬁx"), "FIX");
  EXPECT_EQ(to_upper("istanbul"), "ISTANBUL");  // root locale, no dotted capital I
  EXPECT_EQ(to_upper("رات"), "رات");
  EXPECT_EQ(to_lower("MARYAM"), "maryam");
  EXPECT_EQ(to_upper(""), "");
}

// ASCII takes a shortcut past ICU; it must answer as ICU does, for every
// ASCII character and for text mixing ASCII with other scripts.
TEST(Text, AsciiShortcutsAnswerAsIcu) {
  for (char32_t c = 0; c < 0x80; ++c)
    EXPECT_EQ(is_white_space(c), u_isUWhiteSpace(static_cast<UChar32>(c)) != 0) << std::uint32_t(c);
  std::string every_ascii;
  // NUL is left out here and covered by the three-character "a\0B" below, whose length is given so
  // that the NUL does not end it.
  for (int c = 1; c < 0x80; ++c) every_ascii += static_cast<char>(c);
  auto icu = [](std::string_view s, bool upper) {
    UErrorCode err = U_ZERO_ERROR;
    UCaseMap* map = ucasemap_open("", 0, &err);
    // The buffer has room for growth and is cut afterwards to the length ICU reports.
    std::string out(s.size() * 3 + 16, '\0');
    const int32_t n = (upper ? ucasemap_utf8ToUpper : ucasemap_utf8ToLower)(
        map, out.data(), static_cast<int32_t>(out.size()), s.data(), static_cast<int32_t>(s.size()), &err);
    ucasemap_close(map);
    out.resize(static_cast<std::size_t>(n));
    return out;
  };
  for (const std::string& s : {every_ascii, std::string("Go to Page 12, INT. HOUSE"), std::string("a\0B", 3),
                               std::string("Save é"), std::string("ZARA زارا")}) {
    EXPECT_EQ(to_upper(s), icu(s, true)) << s;
    EXPECT_EQ(to_lower(s), icu(s, false)) << s;
  }
}

TEST(Text, AsciiCaseFoldingFoldsOnlyAsciiLetters) {
  EXPECT_TRUE(ascii_iequal("Title", "tItLe"));
  EXPECT_FALSE(ascii_iequal("title", "titles"));
  EXPECT_FALSE(ascii_iequal("É", "é"));
  EXPECT_TRUE(ascii_istarts_with("int. house", "INT"));
  // A text shorter than the prefix is no match, and the comparison must not read past its end.
  EXPECT_FALSE(ascii_istarts_with("in", "INT"));
}

TEST(Text, TakeCharsAndNewField) {
  // Turns decoded characters back into UTF-8, the reverse of decode.
  EXPECT_EQ(take_chars(U"SSa"), "SSa");
  EXPECT_EQ(take_chars(U"قسط"), "قسط");
  const TitleField f = title_page::new_field("Title", "قصہ");
  EXPECT_EQ(f, (TitleField{"Title", "قصہ", {}, std::nullopt, std::nullopt, false}));
}

TEST(HexLower, DigestBytesAsLowerCaseDigits) {
  // The byte 0x00 must keep both its digits, or the digest would lose its fixed length.
  const std::uint8_t bytes[] = {0x00, 0xAB, 0xFF};
  EXPECT_EQ(text::hex_lower(bytes), "00abff");
  std::string out = "sha:";
  // This form leaves what the string already holds, so an empty digest changes nothing.
  text::hex_lower(std::span<const std::uint8_t>(), out);
  EXPECT_EQ(out, "sha:");
}

}  // namespace
}  // namespace qirt::text
