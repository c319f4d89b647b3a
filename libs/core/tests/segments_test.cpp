#include <gtest/gtest.h>

#include "qirt/core/segments.hpp"
#include "qirt/core/text.hpp"

namespace qirt::text {
namespace {

TEST(Segments, GraphemesKeepMarksWithTheirLetter) {
  struct Case {
    std::string text;
    std::vector<std::string> clusters;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"ab", {"a", "b"}},
      {"e\u0301x", {"e\u0301", "x"}},                 // combining acute joins the e
      {"\u0628\u0650\u0633", {"\u0628\u0650", "\u0633"}},  // zer stays on its letter
      {"\r\n.", {"\r\n", "."}},
      {"\U0001F469\u200D\U0001F4BB!", {"\U0001F469\u200D\U0001F4BB", "!"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(graphemes(c.text), c.clusters) << c.text;
    EXPECT_EQ(grapheme_count(c.text), c.clusters.size()) << c.text;
  }
  EXPECT_EQ(grapheme_boundaries(""), std::vector<std::size_t>{0});
  EXPECT_EQ(grapheme_boundaries("e\u0301x"), (std::vector<std::size_t>{0, 3, 4}));
}

TEST(Segments, WordSegmentsSplitWordsSpacesAndPunctuation) {
  EXPECT_EQ(word_segments("abc, def"), (std::vector<std::string_view>{"abc", ",", " ", "def"}));
  EXPECT_EQ(word_segments("  "), (std::vector<std::string_view>{"  "}));
  EXPECT_EQ(word_segments("یہ ٹھیک"), (std::vector<std::string_view>{"یہ", " ", "ٹھیک"}));
  EXPECT_TRUE(word_segments("").empty());
}

TEST(Text, StripControlCharsAndTruncateChars) {
  struct Strip {
    std::string in, out;
  };
  for (const auto& c : std::vector<Strip>{{"a\tb", "ab"},
                                          {"one\r\ntwo", "onetwo"},
                                          {"\x7f" "x\u0085y\u009f", "xy"},
                                          {"\u00a0ok\u200f", "\u00a0ok\u200f"},  // not controls
                                          {"", ""}})
    EXPECT_EQ(strip_control_chars(c.in), c.out) << c.in;

  struct Truncate {
    std::string in;
    std::size_t n;
    std::string out;
  };
  for (const auto& c : std::vector<Truncate>{{"hello", 0, ""},
                                             {"hello", 3, "hel"},
                                             {"hello", 9, "hello"},
                                             {"منظر نامہ", 5, "منظر "}})  // five characters, nine bytes
    EXPECT_EQ(truncate_chars(c.in, c.n), c.out) << c.in << " " << c.n;
}

}  // namespace
}  // namespace qirt::text
