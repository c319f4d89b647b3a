/*
 * Covers the arithmetic on emphasis marks, which are byte ranges with a style, the end excluded.
 * One group of functions keeps marks in step with edits to the text: inserting, deleting,
 * splitting, appending and clipping. Another cuts the text into runs for display, and a last pair
 * asks for a style or switches it on or off. The functions return new lists, and they have to cope
 * with marks that overlap, are empty, run backwards or reach past the text.
 */
#include "qirt/core/emphasis.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace qirt::emphasis {
namespace {

constexpr Emphasis plain{};
constexpr Emphasis bold{true, false, false};
constexpr Emphasis italic{false, true, false};
constexpr Emphasis underline{false, false, true};
constexpr Emphasis bold_italic{true, true, false};

using Marks = std::vector<Mark>;

TEST(Emphasis, InsertionGrowsRunsThatEndAtTheCaretButNotThoseThatStartThere) {
  struct Case {
    Marks marks;
    std::size_t at, length;
    Marks want;
  };
  // Three bytes typed at 4 extend {0, 4} to {0, 7}, so typing on after a bold word stays bold;
  // typed at 0 they push the mark to {3, 7}. An empty mark at the caret grows over the new text,
  // which lets it hold a style before there is anything to style. The order of the marks is kept.
  const Case cases[] = {
      {{{0, 4, bold}}, 4, 3, {{0, 7, bold}}},
      {{{0, 4, bold}}, 0, 3, {{3, 7, bold}}},
      {{{0, 4, bold}}, 2, 3, {{0, 7, bold}}},
      {{{0, 4, bold}}, 5, 3, {{0, 4, bold}}},
      {{{5, 5, italic}}, 5, 2, {{5, 7, italic}}},
      {{{6, 6, italic}, {1, 2, bold}}, 5, 2, {{8, 8, italic}, {1, 2, bold}}},
  };
  for (const auto& c : cases) EXPECT_EQ(shift_for_insert(c.marks, c.at, c.length), c.want);
}

TEST(Emphasis, DeletionPullsEndsInAndDropsEmptiedMarks) {
  struct Case {
    Marks marks;
    std::size_t start, end;
    Marks want;
  };
  // Deleting 2 to 6 takes four bytes. {0, 4} loses its tail and becomes {0, 2}; {5, 9} starts
  // inside the gap, so its start moves to 2 and its end to 9 - 4 = 5. Empty marks are dropped even
  // when the deleted range is itself empty.
  const Case cases[] = {
      {{{0, 4, bold}, {5, 9, italic}}, 2, 6, {{0, 2, bold}, {2, 5, italic}}},
      {{{3, 7, bold}}, 0, 10, {}},
      {{{5, 9, bold}, {0, 2, italic}}, 2, 4, {{3, 7, bold}, {0, 2, italic}}},
      {{{4, 4, bold}, {1, 3, italic}}, 6, 6, {{1, 3, italic}}},
      {{{1, 9, bold}}, 6, 2, {{1, 9, bold}}},  // a reversed range deletes nothing
  };
  for (const auto& c : cases) EXPECT_EQ(shift_for_delete(c.marks, c.start, c.end), c.want);
}

TEST(Emphasis, SplitAppendAndClip) {
  // The part after the split counts from its own start: 5 to 8 becomes 0 to 3.
  auto [before, after] = split_marks({{2, 8, bold}}, 5);
  EXPECT_EQ(before, (Marks{{2, 5, bold}}));
  EXPECT_EQ(after, (Marks{{0, 3, bold}}));

  std::tie(before, after) = split_marks({{5, 8, italic}, {5, 5, bold}, {0, 5, underline}}, 5);
  // The empty mark at the split point goes to neither half, and marks that just touch it stay
  // whole on their own side.
  EXPECT_EQ(before, (Marks{{0, 5, underline}}));
  EXPECT_EQ(after, (Marks{{0, 3, italic}}));

  EXPECT_EQ(append_marks({{1, 3, bold}}, 7, {{0, 2, italic}}),
            (Marks{{1, 3, bold}, {7, 9, italic}}));

  // Clipping also moves the result back by the start of the range: {0, 4} keeps byte 3, which
  // becomes {0, 1}. Marks that merely touch an edge of 3 to 9 leave nothing.
  EXPECT_EQ(clip_marks({{0, 4, bold}, {6, 9, italic}, {2, 3, underline}, {9, 12, bold}}, 3, 9),
            (Marks{{0, 1, bold}, {3, 6, italic}}));
  EXPECT_EQ(clip_marks({{0, 4, bold}}, 4, 4), Marks{});
}

TEST(Emphasis, SegmentsCoverTheWholeTextAndCutAtTheRange) {
  // Cuts fall at the ends of the range as well as at changes of style, so bold 2 to 6 is split at
  // 4 and neighbours may share a style.
  EXPECT_EQ(segments(10, {{2, 6, bold}}, 4, 8),
            (Marks{{0, 2, plain}, {2, 4, bold}, {4, 6, bold}, {6, 8, plain}, {8, 10, plain}}));
  // Marks and ranges past the end are clamped to the text.
  EXPECT_EQ(segments(5, {{3, 40, italic}}, 0, 99), (Marks{{0, 3, plain}, {3, 5, italic}}));
  EXPECT_EQ(segments(0, {{0, 4, bold}}, 0, 0), Marks{});
}

TEST(Emphasis, StyledRunsMergeNeighboursOfEqualStyle) {
  struct Case {
    std::size_t length;
    Marks marks;
    Marks want;
  };
  // Unlike segments, neighbouring runs here differ in style, and together they cover the length
  // without gaps. Unmarked text and a plain mark are the same thing: in the 12-byte case the gap 7
  // to 8 joins the plain mark 8 to 9. The reversed mark {3, 1} is ignored and {2, 99} stops at the
  // length of 4.
  const Case cases[] = {
      {10,
       {{2, 6, bold}, {4, 8, italic}},
       {{0, 2, plain}, {2, 4, bold}, {4, 6, bold_italic}, {6, 8, italic}, {8, 10, plain}}},
      {6, {{0, 3, bold}, {3, 6, bold}}, {{0, 6, bold}}},
      {0, {{0, 3, bold}}, {}},
      {4, {}, {{0, 4, plain}}},
      {4, {{1, 2, plain}}, {{0, 4, plain}}},
      {4, {{3, 1, bold}, {2, 99, underline}}, {{0, 2, plain}, {2, 4, underline}}},  // damaged marks
      // In order and apart, one per word, as a block keeps them.
      {12,
       {{0, 2, bold}, {3, 5, italic}, {5, 7, italic}, {8, 9, plain}, {9, 11, underline}},
       {{0, 2, bold}, {2, 3, plain}, {3, 7, italic}, {7, 9, plain}, {9, 11, underline}, {11, 12, plain}}},
      {6, {{1, 1, bold}, {2, 4, bold}, {4, 4, italic}, {5, 9, underline}},
       {{0, 2, plain}, {2, 4, bold}, {4, 5, plain}, {5, 6, underline}}},
      {6, {{0, 6, bold_italic}, {7, 9, bold}}, {{0, 6, bold_italic}}},
      // Out of order: one before the one before it.
      {8, {{4, 6, bold}, {0, 2, italic}}, {{0, 2, italic}, {2, 4, plain}, {4, 6, bold}, {6, 8, plain}}},
  };
  for (const auto& c : cases) EXPECT_EQ(styled_runs(c.length, c.marks), c.want);
}

TEST(Emphasis, RangeHasStyleAsksForEveryByteAndEveryNamedStyle) {
  struct Case {
    Marks marks;
    std::size_t start, end;
    Emphasis style;
    bool want;
  };
  // An empty range is false, so a bare caret has no style by this test. Asking for plain names no
  // style that could be lacking and is true. The range may be covered by several marks, and other
  // styles on top do no harm.
  const Case cases[] = {
      {{{0, 6, bold}}, 3, 3, bold, false},
      {{{0, 3, bold}, {3, 6, bold}}, 0, 6, bold, true},
      {{{0, 3, bold}}, 0, 6, bold, false},
      {{{0, 6, bold}}, 0, 6, bold_italic, false},
      {{{0, 6, bold}, {2, 4, italic}}, 2, 4, bold_italic, true},
      {{{0, 6, bold}}, 1, 5, plain, true},
      {{}, 12, 14, bold, true},  // beyond the text no byte lacks the style
  };
  for (const auto& c : cases)
    EXPECT_EQ(range_has_style(c.marks, 10, c.start, c.end, c.style), c.want)
        << c.start << ".." << c.end;
}

TEST(Emphasis, SetStyleGivesTheNormalForm) {
  struct Case {
    Marks marks;
    std::size_t length, start, end;
    Emphasis style;
    bool on;
    Marks want;
  };
  // In the result a mark carries a single style, marks of one style neither touch nor overlap, and
  // they are sorted by start, then end, then bold before italic. So bold_italic over 0 to 4 comes
  // back as two marks, and switching italic off leaves the bold one. An end at the largest size_t
  // is clipped to the length of 3.
  const Case cases[] = {
      {{{4, 8, bold}}, 10, 2, 5, bold, true, {{2, 8, bold}}},
      {{{0, 10, bold}}, 10, 3, 5, bold, false, {{0, 3, bold}, {5, 10, bold}}},
      {{{0, 4, bold_italic}}, 10, 0, 4, italic, false, {{0, 4, bold}}},
      {{{0, 4, bold_italic}}, 10, 2, 6, underline, true,
       {{0, 4, bold}, {0, 4, italic}, {2, 6, underline}}},
      {{{2, 6, underline}, {0, 4, italic}, {1, 3, bold}}, 10, 0, 10, bold_italic, true,
       {{0, 10, bold}, {0, 10, italic}, {2, 6, underline}}},
      // An empty range changes nothing but normalises: clipped, empties gone, runs joined.
      {{{5, 5, bold}, {6, 30, italic}, {0, 2, bold}, {2, 3, bold}}, 8, 4, 4, bold, true,
       {{0, 3, bold}, {6, 8, italic}}},
      // A range past the end of the text styles nothing.
      {{}, 8, 9, 12, bold, true, {}},
      {{{0, std::numeric_limits<std::size_t>::max(), bold}}, 3, 0, 1, italic, true,
       {{0, 1, italic}, {0, 3, bold}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(set_style(c.marks, c.length, c.start, c.end, c.style, c.on), c.want);
}

TEST(Emphasis, SetStyleThenRangeHasStyleAgree) {
  Marks marks = {{1, 5, italic}};
  marks = set_style(marks, 12, 3, 9, bold, true);
  EXPECT_TRUE(range_has_style(marks, 12, 3, 9, bold));
  EXPECT_TRUE(range_has_style(marks, 12, 3, 5, bold_italic));
  // Byte 2 is italic but not bold, since bold starts at 3, and one such byte is enough for false.
  EXPECT_FALSE(range_has_style(marks, 12, 2, 9, bold));
  // Switching off both styles over the full length leaves an empty list, with no plain marks
  // behind.
  marks = set_style(marks, 12, 0, 12, bold_italic, false);
  EXPECT_EQ(marks, Marks{});
}

}  // namespace
}  // namespace qirt::emphasis
