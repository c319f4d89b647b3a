/*
 * Checks what a text engine returns for small layout requests: line heights, alignment, runs and
 * their synthesis, caret stops and underlines. The fixture builds an engine over a fixed list of
 * font files and fills in a request; a test changes that request, lays it out and measures the
 * snapshot, whose lines hold runs and caret stops. Offsets are bytes into the request's text, so a
 * leading direction mark counts. Expected widths rest on Courier Prime's 7.2 pt a character at 12
 * pt, or on a second layout to compare with. The last test flips a switch on the engine class
 * itself and lays each case out twice, on new engines.
 */
#include "qirt/layout/text_engine.hpp"

#include "typeset_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace qirt {
namespace {

constexpr float pango_unit = 1.0f / 1024;  // the engine's positions are in 1/1024 pt

// A file that cannot be opened gives an empty vector and no error here, so a wrong fonts directory
// first shows where the bytes are used.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// GoogleTest makes a new fixture object for each test, so the engine and its fonts are built again
// every time and no test sees another's layouts.
class TextEngineTest : public ::testing::Test {
 protected:
  static FontCollection page_fonts() {
    FontCollection fonts(false);
    for (const char* name : {"CourierPrime-Bold.ttf", "CourierPrime-Regular.ttf", "Gulzar-Regular.ttf",
                             "NotoNastaliqUrdu-Variable.ttf"}) {
      const auto path = std::filesystem::path(QIRT_FONTS_DIR) / name;
      // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
      // in a function that returns the collection.
      EXPECT_TRUE(fonts.add_font_file(path, read_bytes(path)).ok()) << name;
    }
    return fonts;
  }

  TextEngine engine{page_fonts()};

  // A 432 pt line holds 432 / 7.2 = 60 Courier characters. `rtl` sets the flag alone: the caller
  // puts the matching direction mark into the text.
  static LayoutRequest request(std::string text, float line_height, bool rtl = false) {
    LayoutRequest r;
    r.text = std::move(text);
    r.rtl = rtl;
    r.width = 432;
    r.families = "Courier Prime,Gulzar,Noto Nastaliq Urdu,monospace";
    r.size = 12;
    r.line_height = line_height;
    return r;
  }
};

// The range is half open, in bytes: span(5, 6) covers byte 5 only.
RangeStyle span(std::size_t start, std::size_t end) {
  RangeStyle s;
  s.start = start;
  s.end = end;
  return s;
}

// Each mark takes three bytes in UTF-8, so the first visible character of a marked text is at byte
// 3. Literal offsets in the tests below count on that.
const char* const lrm = "\u200e";
const char* const rlm = "\u200f";

TEST_F(TextEngineTest, LineHeightsAreExactlyTheAskedValues) {
  // Courier Prime at 12 pt on 12 pt lines: six lines to the inch, no drift.
  auto latin = engine.layout(request(std::string(lrm) + "INT. HOUSE - NIGHT", 12));
  ASSERT_EQ(latin.lines.size(), 1u);
  // Equality can be asked here because 12 pt is a whole number of engine units (12 x 1024 =
  // 12288). 22.8 pt is 23347.2 units, so the Urdu line below gets a tolerance of one unit.
  EXPECT_EQ(latin.lines[0].bottom - latin.lines[0].top, 12.0f);
  EXPECT_EQ(latin.height, 12.0f);
  EXPECT_EQ(latin.lines[0].runs.at(0).font_path.find("CourierPrime-Regular") != std::string::npos, true);

  // Gulzar at 12 pt on 1.9 x 12 = 22.8 pt lines (to the engine's 1/1024 pt).
  auto urdu = engine.layout(request(std::string(rlm) + "یہ ایک جملہ ہے", 12 * 1.9f, true));
  ASSERT_EQ(urdu.lines.size(), 1u);
  EXPECT_NEAR(urdu.lines[0].bottom - urdu.lines[0].top, 22.8f, pango_unit);
  EXPECT_NE(urdu.lines[0].runs.at(0).font_path.find("Gulzar"), std::string::npos);

  // Many lines stack exactly: line k starts at k line heights.
  std::string long_text = lrm;
  // Twelve five-letter steps fill a 60-character line, so 60 words wrap to about five lines,
  // enough for the stacking check.
  for (int k = 0; k < 60; ++k) long_text += "word ";
  auto many = engine.layout(request(long_text, 12));
  ASSERT_GT(many.lines.size(), 3u);
  for (std::size_t k = 0; k < many.lines.size(); ++k) {
    // Small multiples of 12 are exact in a float, so any rounding added from line to line would
    // show.
    EXPECT_EQ(many.lines[k].top, 12.0f * float(k));
  }
}

TEST_F(TextEngineTest, EmptyTextHasOneLineOfTheAskedHeight) {
  // The text is not quite empty: it holds the direction mark, which has no visible glyph, and must
  // still yield a line.
  auto empty = engine.layout(request(lrm, 12));
  ASSERT_EQ(empty.lines.size(), 1u);
  EXPECT_EQ(empty.lines[0].bottom - empty.lines[0].top, 12.0f);
}

TEST_F(TextEngineTest, WidenedUrduGapGrowsByExactlyTheGap) {
  const std::string text = std::string(rlm) + "ایک جملہ";
  // The space is one byte in UTF-8, so space + 1 is a character boundary even between Urdu
  // letters.
  const std::size_t space = text.find(' ');
  auto plain_request = request(text, 22.8f, true);
  RangeStyle gap_style = span(space, space + 1);
  gap_style.families = "Gulzar,Noto Nastaliq Urdu,Courier Prime";
  gap_style.size = 12;
  // The reference layout carries the same range and font list as the widened one. Letter spacing
  // is then the only difference, and a change of font for the space cannot pass for part of the
  // gap.
  auto plain_with_stack = plain_request;
  plain_with_stack.ranges.push_back(gap_style);
  auto widened = plain_with_stack;
  widened.ranges.back().letter_spacing = 2.16f;

  const auto a = engine.layout(plain_with_stack);
  const auto b = engine.layout(widened);
  ASSERT_EQ(a.lines.size(), 1u);
  ASSERT_EQ(b.lines.size(), 1u);
  // The range holds one character, so the spacing must be added once: 2.16 pt in all, give or take
  // one engine unit.
  EXPECT_NEAR(b.lines[0].advance - a.lines[0].advance, 2.16f, pango_unit);
}

TEST_F(TextEngineTest, SynthesisIsDetectedAgainstTheMatchedFace) {
  struct Case {
    const char* name;
    std::string text;
    bool bold, italic;
    bool embolden, skew;
  };
  const Case cases[] = {
      {"courier italic has no italic face", std::string(lrm) + "Hello", false, true, false, true},
      {"courier bold has a real face", std::string(lrm) + "Hello", true, false, false, false},
      {"courier plain", std::string(lrm) + "Hello", false, false, false, false},
      {"gulzar bold has no bold face", std::string(rlm) + "سلام", true, false, true, false},
  };
  for (const auto& c : cases) {
    // The direction follows from the mark that opens the case's text, so a new case needs the
    // right mark and no flag.
    auto r = request(c.text, 12, c.text.starts_with(rlm));
    RangeStyle style = span(0, c.text.size());
    style.bold = c.bold;
    style.italic = c.italic;
    r.ranges.push_back(style);
    const auto snap = engine.layout(r);
    // Set once a run past the mark has been checked; without it a line with no such run would pass
    // with nothing compared.
    bool saw = false;
    for (const auto& run : snap.lines.at(0).runs) {
      if (run.end <= 3) continue;  // the direction mark's own run
      saw = true;
      EXPECT_EQ(run.synthesis.embolden, c.embolden) << c.name;
      EXPECT_EQ(run.synthesis.skew, c.skew) << c.name;
    }
    EXPECT_TRUE(saw) << c.name;
  }
}

TEST_F(TextEngineTest, VariableFaceReportsItsWeightAxis) {
  const std::string text = std::string(rlm) + "سلام";
  auto r = request(text, 27.6f, true);
  r.families = "Noto Nastaliq Urdu,Gulzar";
  RangeStyle style = span(0, text.size());
  style.bold = true;
  r.ranges.push_back(style);
  const auto snap = engine.layout(r);
  const auto& run = snap.lines.at(0).runs.back();
  EXPECT_NE(run.font_path.find("NotoNastaliq"), std::string::npos);
  // Stays 0 if the run reports no weight axis, and then fails the check for 600 or more.
  float wght = 0;
  for (auto [tag, value] : run.synthesis.variations) {
    if (tag == axis_tag('w', 'g', 'h', 't')) wght = value;
  }
  EXPECT_GE(wght, 600.0f);
  // The axis already supplies the weight; emboldening on top would thicken the glyphs twice.
  EXPECT_FALSE(run.synthesis.embolden);
  ASSERT_NE(run.font, nullptr);
  EXPECT_GT(run.font->bytes->size(), 0u);
}

TEST_F(TextEngineTest, EndAndCenterAlignmentLetTrailingSpacesHang) {
  const std::string word = std::string(lrm) + "CUT TO:";
  const auto bare = engine.layout(request(word, 12));
  const float w = bare.lines[0].advance;

  // Seven visible characters make w about 50.4 pt, so the line starts near 381.6 and its three
  // spaces run about 21.6 pt past the 432 pt edge. `width` leaves them out, `full_width` counts
  // them.
  auto end_req = request(word + "   ", 12);
  end_req.align = LineAlign::End;
  const auto end = engine.layout(end_req);
  const auto& line = end.lines.at(0);
  EXPECT_NEAR(line.trailing_space, 3 * 7.2f, 0.05f);  // Courier: about 0.6 em per space
  EXPECT_NEAR(line.x + line.advance - line.trailing_space, 432.0f, 0.001f);
  EXPECT_NEAR(end.width, w, 0.001f);
  EXPECT_NEAR(end.full_width, w + line.trailing_space, 0.001f);

  auto center_req = request(word + "  ", 12);
  center_req.align = LineAlign::Center;
  const auto center = engine.layout(center_req);
  // Centring uses the visible width alone: (432 - 50.4) / 2 = 190.8, where counting the two spaces
  // would move the word 7.2 pt to the left.
  EXPECT_NEAR(center.lines[0].x, (432.0f - w) / 2, 0.001f);

  // Right to left: Start is the right edge, End the left; trailing spaces
  // stand at the visual left and hang there.
  const std::string urdu = std::string(rlm) + "سلام";
  const auto urdu_bare = engine.layout(request(urdu, 22.8f, true));
  const float uw = urdu_bare.lines[0].advance;
  auto rtl_start = request(urdu + "  ", 22.8f, true);
  const auto s = engine.layout(rtl_start);
  EXPECT_NEAR(s.lines[0].x + s.lines[0].advance, 432.0f, 0.001f);
  auto rtl_end = request(urdu + "  ", 22.8f, true);
  rtl_end.align = LineAlign::End;
  const auto e = engine.layout(rtl_end);
  // The line's box begins with the trailing spaces, so x is negative by their width and the word
  // itself starts at 0.
  EXPECT_NEAR(e.lines[0].x + e.lines[0].trailing_space, 0.0f, 0.001f);
  EXPECT_NEAR(e.width, uw, 0.001f);

  // At infinite width lines align within the widest line, so one line sits at 0.
  auto wide = request(urdu, 22.8f, true);
  wide.width = std::numeric_limits<float>::infinity();
  const auto inf = engine.layout(wide);
  EXPECT_NEAR(inf.lines[0].x, 0.0f, 0.001f);
}

TEST_F(TextEngineTest, BrokenFontFileIsRefusedWithAReason) {
  FontCollection fonts(false);
  const auto status = fonts.add_font_file("/nowhere/broken.ttf", {0, 1, 0, 0, 1, 2, 3});
  // Fatal, since the next line reads the error, which is there only when the call failed.
  ASSERT_FALSE(status.ok());
  EXPECT_FALSE(status.error().text.empty());
  EXPECT_TRUE(fonts.files().empty());
}

TEST_F(TextEngineTest, MarksInsideACharacterAreSnappedOutward) {
  const std::string text = std::string(lrm) + "aßb";  // ß at bytes 4..6
  auto r = request(text, 12);
  // The bytes are 0-2 for the mark, 3 for a, 4-5 for ß and 6 for b. The range starts at the second
  // byte of ß, so its start must move back to 4 while its end, 6, is a boundary already.
  RangeStyle style = span(5, 6);  // inside ß
  style.underline = true;
  r.ranges.push_back(style);
  const auto snap = engine.layout(r);
  // Guards the loop: if the underline were dropped, no run would be compared and the test would
  // pass.
  bool underlined_sharp_s = false;
  for (const auto& run : snap.lines.at(0).runs) {
    if (run.underline) {
      EXPECT_EQ(run.start, 4u);
      EXPECT_EQ(run.end, 6u);
      underlined_sharp_s = true;
    }
  }
  EXPECT_TRUE(underlined_sharp_s);
}

}  // namespace
}  // namespace qirt

namespace qirt {
namespace {

TEST(TextEngineInput, MalformedBytesKeepEveryOffset) {
  FontCollection fonts(false);
  const auto path = std::filesystem::path(QIRT_FONTS_DIR) / "CourierPrime-Regular.ttf";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(fonts.add_font_file(path, {std::istreambuf_iterator<char>(in), {}}).ok());
  TextEngine engine(fonts);
  LayoutRequest r;
  // The literal is split after \xff because c and d are hex digits and would be read as part of
  // the escape.
  r.text = "\u200e" "ab\xff" "cd\xe2\x82";  // a stray byte and a cut-off sequence
  r.width = 432;
  r.families = "Courier Prime";
  const auto snap = engine.layout(r);
  ASSERT_EQ(snap.lines.size(), 1u);
  // The text is 3 + 3 + 4 = 10 bytes long. If the engine reported offsets in a repaired copy,
  // where a three-byte replacement character stands for the stray byte, the end would lie beyond
  // 10.
  EXPECT_EQ(snap.lines[0].end, r.text.size());
}

}  // namespace
}  // namespace qirt

namespace qirt {
namespace {

class CaretTest : public TextEngineTest {};

// Gives the first stop with that byte index, in line order, or null if there is none. The pointer
// leads into the snapshot, which must outlive it: never pass a temporary.
const CaretStop* stop_at(const LayoutSnapshot& snap, std::size_t index) {
  for (const auto& line : snap.lines) {
    for (const auto& stop : line.carets) {
      if (stop.index == index) return &stop;
    }
  }
  return nullptr;
}

TEST_F(CaretTest, CaretStopsFollowAlignmentAndDirection) {
  auto r = request(std::string(lrm) + "CUT TO:", 12);
  r.align = LineAlign::End;
  const auto end = engine.layout(r);
  const float visible = end.width;
  ASSERT_NE(stop_at(end, 3), nullptr);
  // Byte 3 is the C, the first visible character, at about 432 - 50.4 = 381.6; the next stop is
  // one 7.2 pt character further on.
  EXPECT_NEAR(stop_at(end, 3)->strong_x, 432 - visible, 0.001f);
  EXPECT_NEAR(stop_at(end, 4)->strong_x - stop_at(end, 3)->strong_x, 7.2f, 0.01f);
  EXPECT_NEAR(stop_at(end, r.text.size())->strong_x, 432.0f, 0.001f);

  const std::string urdu = std::string(rlm) + "سلام";
  const auto rtl = engine.layout(request(urdu, 22.8f, true));
  ASSERT_NE(stop_at(rtl, 3), nullptr);
  EXPECT_NEAR(stop_at(rtl, 3)->strong_x, 432.0f, 0.001f) << "right to left starts at the right edge";
  EXPECT_NEAR(stop_at(rtl, urdu.size())->strong_x, 432.0f - rtl.width, 0.001f);

  // Character bounds: one per character plus the end, words marked.
  const auto words = engine.layout(request(std::string(lrm) + "ab cd", 12));
  // The entries are the mark (0), a (3), b (4), the space (5), c (6), d (7) and the end (8). A
  // word's end is flagged on the character after it, here the space at entry 3.
  ASSERT_EQ(words.chars.size(), 7u);
  EXPECT_TRUE(words.chars[1].word_start);
  EXPECT_TRUE(words.chars[3].white);
  EXPECT_TRUE(words.chars[3].word_end);
  EXPECT_EQ(words.chars.back().index, 8u);
}

TEST_F(CaretTest, WrappedLinesKnowWhereTheirLastCharacterEnds) {
  std::string text = lrm;
  for (int k = 0; k < 20; ++k) text += "wordsmith ";
  const auto snap = engine.layout(request(text, 12));
  ASSERT_GE(snap.lines.size(), 2u);
  const auto& first = snap.lines[0];
  EXPECT_EQ(snap.lines[1].carets.front().index, first.end) << "the wrap point belongs to the next line";
  // The first line has no stop for its own end offset, so `end_x` is where a caret finds the right
  // edge of its last character.
  EXPECT_NEAR(first.end_x, first.x + first.advance, 0.01f);
  for (const auto& stop : first.carets) EXPECT_LT(stop.index, first.end);
}

TEST_F(CaretTest, ASpaceHangingAtAWrapKeepsItsAdvanceForTheCaret) {
  struct Case {
    const char* name;
    std::string mark, word;
    float line_height;
    bool rtl;
  };
  const Case cases[] = {
      {"english", lrm, "wordsmith ", 12, false},
      {"urdu", rlm, "کتابیں ", 22.8f, true},
  };
  for (const Case& c : cases) {
    std::string text = c.mark;
    for (int k = 0; k < 30; ++k) text += c.word;
    const auto snap = engine.layout(request(text, c.line_height, c.rtl));
    ASSERT_GE(snap.lines.size(), 2u) << c.name;
    // A space inside the line, where the engine gives it its advance.
    float advance = 0;
    // Looks for a space before the line's last byte, since the last one is the hanging space under
    // test and cannot serve as its own reference.
    for (const auto& run : snap.lines[0].runs)
      for (const auto& glyph : run.glyphs)
        if (glyph.cluster < snap.lines[0].end - 1 && text[glyph.cluster] == ' ') advance = glyph.advance;
    ASSERT_GT(advance, 0) << c.name;
    // The last line is left out because nothing wraps after it.
    for (std::size_t k = 0; k + 1 < snap.lines.size(); ++k) {
      const auto& line = snap.lines[k];
      ASSERT_EQ(text[line.end - 1], ' ') << c.name << " line " << k;
      EXPECT_NEAR(line.trailing_space, 0, 0.001f) << c.name << ": the space hangs unseen";
      const CaretStop* before = stop_at(snap, line.end - 1);
      ASSERT_NE(before, nullptr);
      // `wrap_x` lies one space beyond the caret that stands before the hanging space: about 7.2
      // pt to the right in English, and to the left, hence the minus sign, in Urdu.
      EXPECT_NEAR(line.wrap_x - before->strong_x, c.rtl ? -advance : advance, 0.01f)
          << c.name << " line " << k;
    }
  }
}

}  // namespace
}  // namespace qirt

namespace qirt {
namespace {

// A style range, written the short way for the table below.
RangeStyle styled(std::size_t start, std::size_t end, bool bold, bool italic, bool underline, float letter_spacing = 0) {
  RangeStyle s;
  s.start = start;
  s.end = end;
  s.bold = bold;
  s.italic = italic;
  s.underline = underline;
  s.letter_spacing = letter_spacing;
  return s;
}

TEST_F(TextEngineTest, UnderlinesGivenLineByLineSplitTheRunsAsTheEngineDoes) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<RangeStyle> ranges;
    bool rtl = false;
    float width = 432;
  };
  // The letters take two bytes each and the whole string 38, so odd offsets such as the 3 and 25
  // in the table fall inside a character.
  const std::string urdu = "\u06a9\u062a\u0627\u0628\u06cc\u06ba \u067e\u0691\u06be\u0646\u0627 \u0627\u0686\u06be\u0627 \u06c1\u06d2 ";
  std::string long_words, every_word;
  std::vector<RangeStyle> every_word_ranges;
  // Numbering the words keeps them distinct; the loop stops at 701 words, just over 9000 bytes.
  for (std::size_t k = 0; long_words.size() < 9000; ++k) long_words += (k ? " wordsmith" : "wordsmith") + std::to_string(k);
  for (std::size_t k = 0, at = 0; at < long_words.size(); ++k) {
    // After the last word find() gives npos, which min() cuts to the text's size; `at` then passes
    // the end and the loop stops. The first word is bytes 0 to 10 and the second starts at 11.
    std::size_t end = std::min(long_words.find(' ', at), long_words.size());
    // Bold, italic and underline take turns, so neighbouring words never share a style, and the
    // spaces between them stay plain.
    every_word_ranges.push_back(styled(at, end, k % 3 == 0, k % 3 == 1, k % 3 == 2));
    at = end + 1;
  }
  std::string lines;
  for (int k = 0; k < 40; ++k) lines += "line " + std::to_string(k) + (k % 4 ? " and\n" : " \u0628\u0627\u062a\n");
  const Case cases[] = {
      {"starts and ends inside runs", "It is never enough, and you knew that.",
       {styled(3, 9, true, false, false), styled(5, 20, false, false, true)}},
      {"covers several runs", "plain bold italic plain again",
       {styled(6, 10, true, false, false), styled(11, 17, false, true, false), styled(2, 26, false, false, true)}},
      {"inside a ligature and a combining mark", "office affluent e\u0301te\u0301 cafe\u0301",
       {styled(2, 3, false, false, true), styled(9, 11, false, false, true), styled(17, 18, false, false, true)}},
      {"right to left", urdu + urdu + "Amna " + urdu,
       {styled(3, 17, false, false, true), styled(25, 60, false, false, true), styled(40, 50, true, false, false)},
       true},
      {"left to right inside right to left", urdu + "the night " + urdu,
       {styled(10, urdu.size() + 6, false, false, true)}, true},
      {"across wraps", long_words.substr(0, 600), {styled(20, 400, false, false, true)}, false, 100},
      {"with letter spacing", "spaced out words and some more of them",
       {styled(4, 14, false, false, false, 1.5f), styled(8, 30, false, false, true), styled(25, 33, false, false, false, 0.5f)}},
      {"word by word in windows", long_words, every_word_ranges},
      {"word by word, right to left", long_words.substr(0, 3000),
       std::vector<RangeStyle>(every_word_ranges.begin(), every_word_ranges.begin() + 250), true},
      {"over hard lines", lines, {styled(3, 200, false, false, true), styled(210, 211, false, false, true)}},
      {"unwrapped", "a long line that never wraps at all", {styled(2, 30, false, false, true)}, false,
       std::numeric_limits<float>::infinity()},
  };
  auto dump = [&](const Case& c) {
    TextEngine fresh(page_fonts());  // nothing kept from a layout before
    LayoutRequest r = request(c.text, 12, c.rtl);
    r.width = c.width;
    r.ranges = c.ranges;
    // Only the layout is filled in, as it is all that can differ between the two modes; wrapping
    // it lets dump_text print every position.
    ShapedText shaped;
    shaped.layout = fresh.layout(r);
    return testing::dump_text(shaped);
  };
  for (const Case& c : cases) {
    // The switch belongs to the class, so it outlives the engines made in `dump`. Each round ends
    // with it on, even when the comparison below fails and leaves the test.
    TextEngine::underline_line_by_line(false);
    const std::string engine_own = dump(c);
    TextEngine::underline_line_by_line(true);
    const std::string line_by_line = dump(c);
    // Two dumps without any underline would also be equal; this makes sure there was one to
    // compare.
    EXPECT_NE(engine_own.find(" u1"), std::string::npos) << c.name;
    ASSERT_EQ(line_by_line, engine_own) << c.name;
  }
}

}  // namespace
}  // namespace qirt
