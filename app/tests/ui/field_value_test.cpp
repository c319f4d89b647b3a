/*
 * Checks the editing model of a text field: a value held as grapheme clusters, a cursor that is a
 * caret or a selection, and an editor that changes both together. Positions count clusters, not
 * bytes or code points. A cursor may hold positions beyond the end of the text, because it does
 * not store the value; motions and edits receive the value and clamp to it first. The table tests
 * therefore compare cursors through state(value), the clamped view, and not by their raw numbers.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/ui/field_value.hpp"

namespace qirt {
namespace {

using Sel = std::optional<std::pair<std::size_t, std::size_t>>;

TEST(FieldValue, SplitsIntoGraphemeClusters) {
  EXPECT_EQ(FieldValue("").length(), 0u);
  EXPECT_EQ(FieldValue("abc").length(), 3u);
  EXPECT_EQ(FieldValue("e\u0301").length(), 1u);
  EXPECT_EQ(FieldValue("\u0628\u0650\u0633\u0645").length(), 3u);  // zer stays with its letter
  EXPECT_EQ(FieldValue("ab\u0301c").to_text(), "ab\u0301c");
  // One bullet stands for each cluster, so the four code points give three bullets and caret
  // positions stay the same in the masked text.
  EXPECT_EQ(FieldValue("ab\u0301c").secure().to_text(), "\u2022\u2022\u2022");
  EXPECT_EQ(FieldValue("abcd").select(1, 3).to_text(), "bc");
  EXPECT_EQ(FieldValue("abcd").select(2, 99).to_text(), "cd");
}

TEST(FieldValue, WordMotionByUnicodeWordBoundaries) {
  struct Case {
    std::string text;
    std::size_t from;
    std::size_t previous_start, next_end;
  };
  // In "abc, def" the words are abc at 0 to 3, the comma at 3 to 4 and def at 5 to 8. Going back
  // from 5 skips the space and stops at the comma, 3; going forward from 4 skips it and ends at 8.
  const std::vector<Case> cases = {
      {"abc, def", 8, 5, 8},
      {"abc, def", 5, 3, 8},
      {"abc, def", 3, 0, 4},  // the comma counts as a word
      {"abc, def", 0, 0, 3},
      {"abc, def", 4, 3, 8},
      {"abc, def", 99, 5, 8},  // clamped
      {"    ", 2, 0, 4},        // spaces are no words
      {"", 0, 0, 0},
      {"یہ ٹھیک ہے", 10, 8, 10},
      {"یہ ٹھیک ہے", 2, 0, 7},
  };
  for (const auto& c : cases) {
    FieldValue v(c.text);
    EXPECT_EQ(v.previous_start_of_word(c.from), c.previous_start) << c.text << " from " << c.from;
    EXPECT_EQ(v.next_end_of_word(c.from), c.next_end) << c.text << " from " << c.from;
  }
}

TEST(FieldCursor, MotionsAndSelectionsOnTheClampedView) {
  const FieldValue v("abc, def");  // 8 clusters
  using Op = void (FieldCursor::*)(const FieldValue&);
  struct Case {
    FieldCursor before;
    Op op;
    FieldCursor after;
  };
  const auto at = FieldCursor::at;
  const auto sel = FieldCursor::selecting;
  // The first number of a selection stays fixed and the second moves. A plain move over a
  // selection only collapses it to the edge on that side: 2 to 6 moved left gives 2. A word move
  // starts from that edge: 7 to 2 moved left starts at 2 and lands on 0, where starting at 7 would
  // give 5.
  const std::vector<Case> cases = {
      {at(3), &FieldCursor::move_left, at(2)},
      {at(0), &FieldCursor::move_left, at(0)},
      {sel(2, 6), &FieldCursor::move_left, at(2)},
      {sel(6, 2), &FieldCursor::move_right, at(6)},
      {at(8), &FieldCursor::move_right, at(8)},
      {at(20), &FieldCursor::move_right, at(8)},  // beyond the end: clamped first
      {sel(3, 4), &FieldCursor::select_left, at(3)},  // one grapheme shrinks to a caret
      {sel(4, 3), &FieldCursor::select_right, at(4)},
      {at(0), &FieldCursor::select_left, at(0)},
      {at(8), &FieldCursor::select_right, at(8)},
      {at(2), &FieldCursor::select_right, sel(2, 3)},
      {at(2), &FieldCursor::select_left, sel(2, 1)},
      {sel(30, 40), &FieldCursor::select_left, sel(8, 7)},  // clamped to a caret, it acts as one
      {at(8), &FieldCursor::move_left_by_words, at(5)},
      {sel(7, 2), &FieldCursor::move_left_by_words, at(0)},
      {sel(1, 4), &FieldCursor::move_right_by_words, at(8)},
      {at(6), &FieldCursor::select_left_by_words, sel(6, 5)},
      {sel(6, 5), &FieldCursor::select_left_by_words, sel(6, 3)},
      {at(0), &FieldCursor::select_right_by_words, sel(0, 3)},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    FieldCursor c = cases[i].before;
    (c.*cases[i].op)(v);
    // Comparing states makes a caret at 20 equal to one at 8 in this text of 8 clusters.
    EXPECT_EQ(c.state(v), cases[i].after.state(v)) << "case " << i << ": " << cases[i].before << " gave " << c;
  }
  FieldCursor c;
  c.select_range(4, 4);
  // An empty range collapses to a caret. The cursors are compared directly here, without a value
  // to clamp to.
  EXPECT_EQ(c, FieldCursor::at(4));
  c.select_all(v);
  EXPECT_EQ(c.selection(v), (Sel{{0, 8}}));
  // The two ends are clamped but not sorted, so the start may be greater than the end in a
  // backward selection.
  EXPECT_EQ(FieldCursor::selecting(9, 2).start(v), 8u);
  EXPECT_EQ(FieldCursor::selecting(9, 2).end(v), 2u);
  // Both ends clamp to 8, which leaves nothing selected.
  EXPECT_EQ(FieldCursor::selecting(9, 12).selection(v), Sel{});
}

// One row of the edit table: the text and cursor before, the edit to run, and the text and cursor
// it must leave behind.
struct Edit {
  std::string text;
  FieldCursor cursor;
  std::function<void(FieldEditor&)> edit;
  std::string expected;
  FieldCursor expected_cursor;
};

TEST(FieldEditor, EditsAtTheClampedCursor) {
  const auto at = FieldCursor::at;
  const auto sel = FieldCursor::selecting;
  // With a selection, backspace and erase do the same: they remove it, whichever way it runs, and
  // leave the caret at its left edge. Pasting nothing over a selection still removes it.
  const std::vector<Edit> cases = {
      {"abc", at(1), [](FieldEditor& e) { e.insert(U'x'); }, "axbc", at(2)},
      {"abc", sel(0, 2), [](FieldEditor& e) { e.insert(U'x'); }, "xc", at(1)},
      {"abc", at(9), [](FieldEditor& e) { e.insert(U'x'); }, "abcx", at(4)},
      {"abc", at(0), [](FieldEditor& e) { e.backspace(); }, "abc", at(0)},
      {"abc", at(3), [](FieldEditor& e) { e.erase(); }, "abc", at(3)},
      {"abc", at(2), [](FieldEditor& e) { e.backspace(); }, "ac", at(1)},
      {"abc", at(1), [](FieldEditor& e) { e.erase(); }, "ac", at(1)},
      {"abcd", sel(3, 1), [](FieldEditor& e) { e.backspace(); }, "ad", at(1)},
      {"abcd", sel(1, 3), [](FieldEditor& e) { e.erase(); }, "ad", at(1)},
      {"abc", at(50), [](FieldEditor& e) { e.backspace(); }, "ab", at(2)},
      {"ab", at(1), [](FieldEditor& e) { e.paste(FieldValue("xyz")); }, "axyzb", at(4)},
      {"ab", sel(0, 2), [](FieldEditor& e) { e.paste(FieldValue("")); }, "", at(0)},
      // A mark typed after a letter joins its cluster; the caret stays right after it.
      {"b", at(1), [](FieldEditor& e) { e.insert(U'\u0650'); }, "b\u0650", at(1)},
      {"\u0628\u0633", at(1), [](FieldEditor& e) { e.insert(U'\u0650'); }, "\u0628\u0650\u0633", at(1)},
      {"ac", at(1), [](FieldEditor& e) { e.insert(U'\u0301'); }, "a\u0301c", at(1)},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The row is const and the editor writes to the value and cursor it is given, so it works on
    // copies.
    FieldValue value(cases[i].text);
    FieldCursor cursor = cases[i].cursor;
    FieldEditor editor(value, cursor);
    cases[i].edit(editor);
    EXPECT_EQ(editor.contents(), cases[i].expected) << "case " << i;
    EXPECT_EQ(cursor.state(value), cases[i].expected_cursor.state(value)) << "case " << i << " gave " << cursor;
  }
}

// A paste inserts its clusters whole: the mark counts as a second cluster and the caret moves on
// to 2. The same mark typed joins the letter before it, so the length stays 1 and so does the
// caret.
TEST(FieldEditor, PastedMarkStaysItsOwnClusterTypedOneJoins) {
  FieldValue pasted("a");
  FieldCursor c = FieldCursor::at(1);
  FieldEditor(pasted, c).paste(FieldValue("\u0301"));
  EXPECT_EQ(pasted.length(), 2u);
  EXPECT_EQ(c, FieldCursor::at(2));
  FieldValue typed("a");
  FieldCursor t = FieldCursor::at(1);
  FieldEditor(typed, t).insert(U'\u0301');
  EXPECT_EQ(typed.length(), 1u);
  EXPECT_EQ(t, FieldCursor::at(1));
}

}  // namespace
}  // namespace qirt
