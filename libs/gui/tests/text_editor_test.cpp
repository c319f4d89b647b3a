/*
 * Drives TextEditorContent directly, with no window, by performing actions on it and reading back
 * its text, cursor and selection. The early tests never lay the content out, so their motions work
 * on logical lines and byte columns alone. Tests about wrapping, clicks and scrolling call
 * layout() first, since those work in pixels and visual lines. The last test lays out again after
 * edits and checks that heights and hits agree with the new text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "qirt/gui/text_editor.hpp"

namespace qirt::gui {
namespace {

using testing::fonts;

TextEditorContent at(std::string_view text, TextPosition p) {
  TextEditorContent c(text);
  c.perform(action::Move{Motion::DocumentStart});
  for (size_t l = 0; l < p.line; ++l) c.perform(action::Move{Motion::Down});
  c.perform(action::Move{Motion::Home});
  while (c.cursor().column < p.column) c.perform(action::Move{Motion::Right});
  return c;
}

TEST(EditorContent, KeepsEachLineEnding) {
  TextEditorContent c("one\r\ntwo\nthree\rfour\n\rfive");
  // "\n\r" counts as one ending, not two; taken as two it would give a sixth, empty line.
  ASSERT_EQ(c.lines().size(), 5u);
  EXPECT_EQ(c.lines()[0].ending, LineEnding::CrLf);
  EXPECT_EQ(c.lines()[1].ending, LineEnding::Lf);
  EXPECT_EQ(c.lines()[2].ending, LineEnding::Cr);
  EXPECT_EQ(c.lines()[3].ending, LineEnding::LfCr);
  EXPECT_EQ(c.lines()[4].ending, LineEnding::None);
  EXPECT_EQ(c.text(), "one\r\ntwo\nthree\rfour\n\rfive");
  EXPECT_TRUE(TextEditorContent("").is_empty());
  // A closing newline opens an empty last line, hence two lines.
  EXPECT_EQ(TextEditorContent("a\n").lines().size(), 2u);
}

// Expected columns are UTF-8 bytes: the four letters of "سلام" take two bytes each, so a word
// motion over it ends at 8. WordRight stops at the ends of words (5, 11, 18) and WordLeft at their
// starts (13, 6, 0), passing the comma and spaces between.
TEST(EditorContent, MotionsByGraphemeAndWord) {
  struct Case { std::string text; size_t from; Motion motion; size_t expected; } cases[] = {
      {"e\u0301x", 0, Motion::Right, 3},               // a combining accent moves with its letter
      {"e\u0301x", 3, Motion::Left, 0},
      {"hello world, again", 0, Motion::WordRight, 5},
      {"hello world, again", 5, Motion::WordRight, 11},
      {"hello world, again", 11, Motion::WordRight, 18},
      {"hello world, again", 18, Motion::WordLeft, 13},
      {"hello world, again", 13, Motion::WordLeft, 6},
      {"hello world, again", 6, Motion::WordLeft, 0},
      {"سلام دنیا", 0, Motion::Left, 2},                // right to left: left goes on in the text
      {"سلام دنیا", 0, Motion::WordLeft, 8},
      {"abc", 1, Motion::End, 3},
      {"abc", 2, Motion::Home, 0},
  };
  for (const Case& c : cases) {
    TextEditorContent content = at(c.text, {0, c.from});
    // Makes sure at() stopped exactly on the starting column, or the motion under test would begin
    // elsewhere.
    ASSERT_EQ(content.cursor().column, c.from) << c.text;
    content.perform(action::Move{c.motion});
    EXPECT_EQ(content.cursor().column, c.expected) << c.text << " from " << c.from;
  }
}

TEST(EditorContent, EditsReplaceTheSelection) {
  TextEditorContent c("hello world");
  c.perform(action::SelectAll{});
  EXPECT_EQ(c.selected_text(), "hello world");
  c.perform(TextEdit(edit::Insert{U'x'}));
  EXPECT_EQ(c.text(), "x");

  c = at("hello world", {0, 6});
  c.perform(action::SelectWord{});
  EXPECT_EQ(c.selected_text(), "world");
  c.perform(TextEdit(edit::Paste{"there\nand\r\nback"}));
  EXPECT_EQ(c.text(), "hello there\nand\r\nback");
  // The cursor ends after the pasted text: third line, past the four bytes of "back".
  EXPECT_EQ(c.cursor(), (TextPosition{2, 4}));

  c = at("e\u0301xyz", {0, 3});
  c.perform(TextEdit(edit::Backspace{}));  // the whole cluster
  EXPECT_EQ(c.text(), "xyz");
  c.perform(TextEdit(edit::Delete{}));
  EXPECT_EQ(c.text(), "yz");
}

TEST(EditorContent, LinesSplitAndJoinKeepingEndings) {
  TextEditorContent c = at("ab\r\ncd", {0, 1});
  c.perform(TextEdit(edit::Enter{}));
  // The break that Enter adds is a plain "\n", while the tail "b" keeps the "\r\n" the line had
  // before.
  EXPECT_EQ(c.text(), "a\nb\r\ncd");
  c.perform(TextEdit(edit::Backspace{}));  // at the start of "b": joins back
  // Joining drops the upper line's "\n" and keeps the ending of the line that was joined on.
  EXPECT_EQ(c.text(), "ab\r\ncd");
  c.perform(action::Move{Motion::End});
  c.perform(TextEdit(edit::Delete{}));  // at the end of the line: joins the next
  EXPECT_EQ(c.text(), "abcd");
  c.perform(action::SelectLine{});
  EXPECT_EQ(c.selected_text(), "abcd");
  TextEditorContent d = at("one\ntwo\nthree", {0, 1});
  d.perform(action::Select{Motion::Down});
  d.perform(action::Select{Motion::Down});
  // Without a layout, Down keeps the column: from {0, 1} twice down gives {2, 1}, so the selection
  // stops after the "t" of "three".
  EXPECT_EQ(d.selected_text(), "ne\ntwo\nt");
  d.perform(action::Move{Motion::Left});  // collapses to the start
  EXPECT_EQ(d.cursor(), (TextPosition{0, 1}));
  EXPECT_FALSE(d.selection());
}

// Records which lines it is asked for, in order, so a test can see where highlighting resumed. The
// run's end is capped at the line's length, which keeps it inside lines shorter than two bytes.
class CountingHighlighter : public Highlighter {
 public:
  std::vector<size_t> asked;
  std::vector<HighlightRun> highlight_line(size_t index, std::string_view line) override {
    asked.push_back(index);
    return {{0, std::min<size_t>(line.size(), 2), Font::with_family("Courier Prime"), Color::rgb8(200, 0, 0)}};
  }
};

TEST(EditorContent, HighlighterResumesFromTheLineItReached) {
  TextEditorContent c("one\ntwo\nthree\nfour");
  CountingHighlighter h;
  c.highlight(h, &h);
  EXPECT_THAT(h.asked, ::testing::ElementsAre(0, 1, 2, 3));
  h.asked.clear();
  c.highlight(h, &h);
  EXPECT_TRUE(h.asked.empty());
  // This is new content, so one full pass is made and its record cleared before the edit; what is
  // asked afterwards comes from the edit alone.
  c = at("one\ntwo\nthree\nfour", {2, 1});
  c.highlight(h, &h);
  h.asked.clear();
  c.perform(TextEdit(edit::Insert{U'x'}));
  c.highlight(h, &h);
  EXPECT_THAT(h.asked, ::testing::ElementsAre(2, 3));
  h.asked.clear();
  CountingHighlighter other;
  c.highlight(other, &other);  // another highlighter starts over
  EXPECT_THAT(other.asked, ::testing::ElementsAre(0, 1, 2, 3));
}

TEST(EditorContent, LaidOutMotionsClicksAndScrolling) {
  TextEditorContent c("The quick brown fox jumps over the lazy dog\nsecond\nthird\nfourth");
  // At 16 px and a factor of 1.3 a line is 20.8 px high, so the 60 px view holds less than three
  // lines and leaves room to scroll.
  c.layout(*fonts(), {{120, 60}, Font{}, 16, LineHeight::relative(1.3f), Wrapping::Word});
  size_t visual = c.visual_line_count();
  EXPECT_GT(visual, 5u);  // the first line wraps
  c.perform(action::Move{Motion::DocumentStart});
  c.perform(action::Move{Motion::Down});
  EXPECT_EQ(c.cursor().line, 0u);  // the next visual line of the same logical line
  EXPECT_GT(c.cursor().column, 0u);
  const float line_h = 16 * 1.3f;  // the line height is a factor of the text size
  EXPECT_NEAR(c.cursor_rect().y + c.cursor_rect().height / 2, line_h * 1.5f, 1.f);

  // The last three visual lines are "second", "third" and "fourth", so "second" has the index
  // visual - 3, however often the first line wraps. The extra 2 px put the click inside the line
  // rather than on its edge.
  c.perform(action::Click{{1, line_h * static_cast<float>(visual - 3) + 2}});  // the "second" line
  EXPECT_EQ(c.cursor(), (TextPosition{1, 0}));
  // x = 200 lies beyond the 120 px width, and the drag then selects up to the line's end.
  c.perform(action::Drag{{200, line_h * static_cast<float>(visual - 3) + 2}});
  EXPECT_EQ(c.selected_text(), "second");
  auto rects = c.selection_rects();
  ASSERT_FALSE(rects.empty());
  EXPECT_NEAR(rects.front().y, line_h * static_cast<float>(visual - 3), 1.f);

  float before = c.cursor_rect().y;
  c.perform(action::Scroll{2});
  EXPECT_NEAR(c.scroll_offset(), 2 * line_h, 1.f);
  EXPECT_NEAR(c.cursor_rect().y, before - 2 * line_h, 1.f);
  // Scrolling up further than the content goes stops at offset 0.
  c.perform(action::Scroll{-10});
  EXPECT_EQ(c.scroll_offset(), 0);
  EXPECT_NEAR(c.height(), line_h * static_cast<float>(visual), 2.f);
}

}  // namespace
}  // namespace qirt::gui

namespace qirt::gui {
namespace {

// Edits re-lay out only the lines they touch; the lines after them move along.
TEST(EditorContent, LayoutFollowsTheLinesAnEditMoves) {
  TextEditorContent c("alpha\nbeta\ngamma\ndelta");
  EditorLayoutSettings settings{{300, 200}, Font{}, 16, LineHeight::relative(1.3f), Wrapping::Word};
  c.layout(*testing::fonts(), settings);
  float y_delta_before = c.height();
  c = at("alpha\nbeta\ngamma\ndelta", {1, 4});
  c.layout(*testing::fonts(), settings);
  c.perform(TextEdit(edit::Enter{}));
  c.perform(TextEdit(edit::Paste{"new"}));
  c.layout(*testing::fonts(), settings);
  EXPECT_EQ(c.text(), "alpha\nbeta\nnew\ngamma\ndelta");
  // Five lines now stand where four did, so the height grows by 5/4: about 83.2 px becomes 104.
  EXPECT_NEAR(c.height(), y_delta_before * 5 / 4, 1.f);
  // The moved lines still hit where they are drawn.
  EXPECT_EQ(c.hit({1, 16 * 1.3f * 3 + 2}), (TextPosition{3, 0}));
  c.perform(TextEdit(edit::Backspace{}));
  c.perform(TextEdit(edit::Backspace{}));
  c.perform(TextEdit(edit::Backspace{}));
  c.perform(TextEdit(edit::Backspace{}));  // joins "beta" and the emptied line
  c.layout(*testing::fonts(), settings);
  EXPECT_EQ(c.text(), "alpha\nbeta\ngamma\ndelta");
  EXPECT_EQ(c.hit({1, 16 * 1.3f * 3 + 2}), (TextPosition{3, 0}));
  EXPECT_NEAR(c.height(), y_delta_before, 1.f);
}

}  // namespace
}  // namespace qirt::gui
