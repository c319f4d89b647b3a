/*
 * Checks how UTF-8 text is cut into grapheme clusters and words, how control characters are
 * dropped, and how text is shortened to a number of characters. Expected results come from tables,
 * except in the iterator test, which compares the library's boundaries with those of an ICU
 * iterator opened for that one text. Boundaries are byte offsets starting at 0, so each cluster or
 * word segment is the gap between two neighbouring boundaries.
 */
#include <gtest/gtest.h>

#include "qirt/base/breaks.hpp"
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
  // Empty text has no clusters but still has the boundary 0, so there is one more boundary than
  // there are clusters.
  EXPECT_EQ(grapheme_boundaries(""), std::vector<std::size_t>{0});
  // The e takes one byte and the acute two, so the first cluster ends at 3 and x at 4.
  EXPECT_EQ(grapheme_boundaries("e\u0301x"), (std::vector<std::size_t>{0, 3, 4}));
}

TEST(Segments, WordSegmentsSplitWordsSpacesAndPunctuation) {
  EXPECT_EQ(word_segments("abc, def"), (std::vector<std::string_view>{"abc", ",", " ", "def"}));
  EXPECT_EQ(word_segments("  "), (std::vector<std::string_view>{"  "}));
  EXPECT_EQ(word_segments("یہ ٹھیک"), (std::vector<std::string_view>{"یہ", " ", "ٹھیک"}));
  EXPECT_TRUE(word_segments("").empty());
}

// A thread keeps its break iterators between texts; a kept one must break
// each new text as a newly opened one does, also while another is in use and
// after a text that ended inside a word.
TEST(Segments, KeptIteratorsBreakAsNewOnes) {
  // Gives the reference answer: it walks from offset 0 with ubrk_following until UBRK_DONE. The
  // UText reads the UTF-8 bytes in place, so the positions are byte offsets and can be compared
  // directly with the library's.
  auto fresh = [](UBreakIteratorType type, std::string_view s) {
    std::vector<std::size_t> out{0};
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, s.data(), static_cast<std::int64_t>(s.size()), &status);
    UBreakIterator* it = ubrk_open(type, "", nullptr, 0, &status);
    ubrk_setUText(it, text, &status);
    for (std::int32_t p = ubrk_following(it, 0); p != UBRK_DONE; p = ubrk_following(it, p))
      out.push_back(static_cast<std::size_t>(p));
    // The iterator reads through the text, so it is closed first.
    ubrk_close(it);
    utext_close(text);
    return out;
  };
  const std::vector<std::string> texts = {"Scene منظر 12 ", "e\u0301x", "one two, three.", "\u0628\u0650\u0633 \u0644\u0627",
                                          "\r\n.", "", "word", "a\U0001F469\u200D\U0001F4BBz"};
  // The second round breaks every text again once iterators have already served the others.
  for (int round = 0; round < 2; ++round) {
    for (const std::string& t : texts) {
      // The tests above already fix the results for empty text.
      if (t.empty()) continue;
      EXPECT_EQ(grapheme_boundaries(t), fresh(UBRK_CHARACTER, t)) << t;
      // Segments are pieces, not offsets, so their sizes are added up: "one", " ", "two" give 0,
      // 3, 4, 7. The sums match only if the segments cover the text without gaps.
      std::vector<std::size_t> words{0};
      for (std::string_view w : word_segments(t)) words.push_back(words.back() + w.size());
      EXPECT_EQ(words, fresh(UBRK_WORD, t)) << t;
    }
  }
  // Two at once on one thread: the second opens an iterator of its own.
  Breaks outer(Breaks::Unit::Grapheme, "ab");
  {
    Breaks inner(Breaks::Unit::Grapheme, "e\u0301x");
    EXPECT_EQ(inner.after(0), 3u);
  }
  // The outer object must still be reading "ab" after the inner one has come and gone.
  EXPECT_EQ(outer.after(0), 1u);
  EXPECT_EQ(outer.after(1), 2u);
  EXPECT_EQ(grapheme_boundaries("e\u0301x"), (std::vector<std::size_t>{0, 3, 4}));
}

TEST(Text, StripControlCharsAndTruncateChars) {
  struct Strip {
    std::string in, out;
  };
  // Controls are removed with nothing put in their place, so a line break joins its neighbours:
  // "one\r\ntwo" becomes "onetwo".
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
  // The limit counts characters, not bytes, and one beyond the end returns the whole text.
  for (const auto& c : std::vector<Truncate>{{"hello", 0, ""},
                                             {"hello", 3, "hel"},
                                             {"hello", 9, "hello"},
                                             {"منظر نامہ", 5, "منظر "}})  // five characters, nine bytes
    EXPECT_EQ(truncate_chars(c.in, c.n), c.out) << c.in << " " << c.n;
}

}  // namespace
}  // namespace qirt::text
