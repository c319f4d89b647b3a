// The board's behaviour: its geometry, the drop slot under the pointer,
// opening and closing with the scroll that shows the caret's card, the keys,
// and the scene drag shared with the sidebar's list, driven by its messages.

#include <gtest/gtest.h>

#include "app/panels/board.hpp"
#include "app/panels/scene_rows.hpp"
#include "app/view/collectors.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/scene_list.hpp"
#include "app/shell/update.hpp"
#include "../support/fixture.hpp"
#include "scroll_probe.hpp"

namespace qirt::board {
namespace {

// Twelve scenes; an action line before the first heading belongs to none.
std::string twelve_scenes() {
  std::string text = "Before any scene.\n\n";
  for (int i = 0; i < 12; ++i)
    text += "INT. ROOM " + std::to_string(i) + " - DAY\n\nThing " + std::to_string(i) + " happens.\n\n";
  return text;
}

// The scene headings' texts in script order.
std::vector<std::string> headings(const App& app) {
  std::vector<std::string> out;
  for (const Block& b : app.editor.script.blocks)
    if (b.kind == BlockKind::SceneHeading) out.push_back(b.text);
  return out;
}

struct BoardTest : ::testing::Test {
  // The clock stays declared before the app: members are initialised in declaration order, and the
  // app is built from the clock.
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, twelve_scenes());
  void caret_in_scene(std::size_t ordinal) {
    // Puts the caret past the heading, so that finding its scene means looking back. The
    // dereference needs an ordinal that exists, here 0 to 11.
    const std::size_t b = *heading_of_scene(app.editor, ordinal) + 1;
    app.editor.anchor = app.editor.caret = {b, 2};
  }
  void caret_before_headings() { app.editor.anchor = app.editor.caret = {0, 1}; }
};

// The cases fit one rule: 36 px of the width are not available, each column needs 232 px, and a
// card gets its column's share less 16, held between 120 and 288. For 600: 564 / 232 gives 2
// columns, and 564 / 2 - 16 = 266.
TEST(BoardLayout, ColumnsAndCardWidthFollowTheWidth) {
  struct Case {
    float width;
    std::size_t columns;
    float card;
  };
  const Case cases[] = {
      {100, 1, 120},      // avail 64: one column, never narrower than 120
      {200, 1, 148},      // avail 164
      {268, 1, 216},      // avail 232
      {499, 1, 288},      // avail 463: the card stops at 288
      {600, 2, 266},      // avail 564
      {1360, 5, 248.8f},  // avail 1324
      {-50, 1, 120},
  };
  for (const Case& c : cases) {
    const BoardLayout l = board_layout(c.width, false);
    EXPECT_EQ(l.columns, c.columns) << c.width;
    EXPECT_NEAR(l.card_width, c.card, 0.01) << c.width;
  }
}

// A slot is a gap between cards, from 0 before the first to the count after the last. It comes out
// as row times columns plus the column rounded to the nearest edge. For x = 904, y = 226: 896 /
// 232 rounds to 4, 218 / 208 is row 1, so 4 + 4 = 8.
TEST(BoardLayout, DropSlotUnderThePointer) {
  const BoardLayout ltr{4, 216, false}, rtl{4, 216, true};
  const float pitch = 232;
  struct Case {
    BoardLayout layout;
    float x, y;
    std::size_t count, slot;
  };
  const Case cases[] = {
      {ltr, 8 + 16 + 50, 100, 12, 0},                   // first half of card 0
      {ltr, 8 + 16 + 150, 100, 12, 1},                  // second half of card 0
      {ltr, 8 + pitch / 2, 100, 12, 1},                 // exactly half way: away from zero
      {ltr, 8 + 3 * pitch + 200, 8 + 208 + 10, 12, 8},  // the end of row 1 is slot 8
      {ltr, 5000, 100, 12, 4},                          // past the row's end: its last slot
      {ltr, 50, -300, 12, 0},                           // above the first row
      {ltr, 50, 8 + 208 * 9, 12, 12},                   // far below: the count
      {ltr, 50, 1e30f, 12, 12},
      {rtl, 4 * pitch + 16 - 10, 100, 12, 0},  // the right edge is column 0
      {rtl, 10, 100, 12, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(drop_index_at(c.layout, c.x, c.y, c.count), c.slot) << c.layout << " " << c.x << "," << c.y;
}

TEST_F(BoardTest, CaretsSceneIsTheHeadingAtOrBeforeIt) {
  caret_before_headings();
  // Before the first heading the result is empty rather than 0, so it can't be mistaken for the
  // first scene.
  EXPECT_FALSE(scene_index_at_caret(app));
  caret_in_scene(4);
  EXPECT_EQ(scene_index_at_caret(app), 4u);
  app.editor.caret.block = 10'000;  // past the end: the last block counts
  EXPECT_EQ(scene_index_at_caret(app), 11u);
}

// A card's top is 8 + 208 per row, and opening scrolls to 16 px above it, not below zero. Scene 4
// in four columns is in row 1: 216 - 16 = 200. Row 0 would give -8, hence 0.
TEST_F(BoardTest, OpeningScrollsToTheCaretsRow) {
  struct Case {
    std::optional<std::size_t> scene;
    std::uint64_t columns;
    float window_width;
    float target;
  };
  const Case cases[] = {
      {4, 4, 1000, 200},  // the fifth scene of a four-column board
      {2, 4, 1000, 0},    // first row
      {std::nullopt, 4, 1000, 0},
      {8, 0, 1360, 200},  // never laid out: 1360 px gives 5 columns, scene 8 is in row 1
      {8, 4, 1360, 408},  // laid out with 4 columns: row 2
  };
  for (const Case& c : cases) {
    // open_board toggles, so the board left open by the previous case must be closed again first,
    // or this call would close it.
    app.board_scope = 2;
    app.board_columns = c.columns;
    app.window_width = c.window_width;
    if (c.scene) caret_in_scene(*c.scene);
    else caret_before_headings();
    const Task t = main::carry_out(app, open_board(app));
    EXPECT_TRUE(board_shown(app));
    EXPECT_FALSE(app.board_selection_moved);
    EXPECT_EQ(testing::scrolled_to(t, "board"), c.target) << (c.scene ? int(*c.scene) : -1) << " " << c.columns;
  }
}

TEST_F(BoardTest, ClosingJumpsToTheSceneOnlyWhenTheSelectionMoved) {
  app.scroll_y = 321;
  caret_in_scene(3);
  (void)main::carry_out(app, open_board(app));
  // The second call closes the board. As no card was selected in between, it goes back to the
  // pages' own offset, 321, and not to the caret's scene.
  EXPECT_EQ(testing::scrolled_to(main::carry_out(app, open_board(app)), "pages"), 321)
      << "the pages come back where they were";
  EXPECT_FALSE(board_shown(app));
  (void)main::carry_out(app, open_board(app));
  // The motion works from the stored column count, which a layout would normally supply; none runs
  // here, so the test sets it.
  app.board_columns = 4;
  (void)main::carry_out(app, move_card_selection(app, BoardMotion::Next));
  EXPECT_TRUE(app.board_selection_moved);
  (void)main::carry_out(app, open_board(app));
  EXPECT_FALSE(board_shown(app));
  // The caret began in scene 3 and moved one card on, so closing lands at the start of scene 4's
  // heading.
  EXPECT_EQ(app.editor.caret, (TextPos{*heading_of_scene(app.editor, 4), 0}));
  ASSERT_GT(app.scene_tops.size(), 4u);
  EXPECT_FLOAT_EQ(app.scroll_y, std::max(app.scene_tops[4] - 48, 0.0f)) << "the scene's top 48 px below the view's";
}

// The edges differ: moving down past the end stops at the last card (9 + 4 = 13 becomes 11), while
// moving up from the first row does nothing. With the caret before the first heading, an arrow
// selects the first scene whatever its step would be.
TEST_F(BoardTest, KeysMoveTheSelection) {
  struct Case {
    const char* what;
    std::optional<std::size_t> from;
    BoardMotion motion;
    std::optional<std::size_t> to;  // none: the caret stays
  };
  // Four columns, twelve scenes: rows 0-3, 4-7, 8-11.
  const Case cases[] = {
      {"right", 5, BoardMotion::Next, 6},
      {"right on the last card", 11, BoardMotion::Next, 11},
      {"left on the first", 0, BoardMotion::Previous, 0},
      {"down", 1, BoardMotion::RowDown, 5},
      {"down from the last row", 9, BoardMotion::RowDown, 11},
      {"up in the first row", 2, BoardMotion::RowUp, std::nullopt},
      {"up", 6, BoardMotion::RowUp, 2},
      {"home before the first heading", std::nullopt, BoardMotion::First, 0},
      {"end before the first heading", std::nullopt, BoardMotion::Last, 11},
      {"arrow before the first heading", std::nullopt, BoardMotion::Next, 0},
      {"no motion", 3, BoardMotion::Nothing, std::nullopt},
  };
  for (const Case& c : cases) {
    app.board_scope = 0;
    app.board_columns = 4;
    if (c.from) caret_in_scene(*c.from);
    else caret_before_headings();
    const TextPos before = app.editor.caret;
    (void)main::carry_out(app, move_card_selection(app, c.motion));
    // Staying on the same card is not the same as no move: right on card 11 still puts the caret
    // at column 0 of its heading, whereas an empty target leaves the caret where it was, inside
    // the scene.
    const TextPos expected = c.to ? TextPos{*heading_of_scene(app.editor, *c.to), 0} : before;
    EXPECT_EQ(app.editor.caret, expected) << c.what;
    EXPECT_TRUE(board_shown(app)) << c.what;
  }
}

TEST_F(BoardTest, EnterOpensAndEscapeCloses) {
  app.board_scope = 0;
  caret_before_headings();
  (void)main::carry_out(app, move_card_selection(app, BoardMotion::Open));
  EXPECT_FALSE(board_shown(app)) << "Enter before the first heading opens the first scene";
  EXPECT_EQ(app.editor.caret, (TextPos{*heading_of_scene(app.editor, 0), 0}));
  // Enter has just closed the board, so it is shown again for Escape to have something to close.
  app.board_scope = 0;
  (void)main::carry_out(app, move_card_selection(app, BoardMotion::Close));
  EXPECT_FALSE(board_shown(app));
}

// With no card to select, even Enter leaves the board open; it closes only when there is a scene
// to go to.
TEST(BoardWithoutScenes, OnlyEscapeDoesAnything) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "Just action.\n\nMore action.\n");
  app.board_scope = 0;
  const TextPos caret = app.editor.caret;
  for (BoardMotion m : {BoardMotion::Next, BoardMotion::RowDown, BoardMotion::First, BoardMotion::Open}) {
    (void)main::carry_out(app, move_card_selection(app, m));
    EXPECT_TRUE(board_shown(app));
    EXPECT_EQ(app.editor.caret, caret);
  }
  (void)main::carry_out(app, move_card_selection(app, BoardMotion::Close));
  EXPECT_FALSE(board_shown(app));
}

// board_scroll holds the offset and the view's height. Scrolling happens only when the card is not
// in view: up to its top less 16, or down until its bottom plus 16 meets the view's end. Card 9 is
// in row 2, top 424 and height 192, so the target is 632 - 300 = 332.
TEST_F(BoardTest, SelectingACardScrollsItIntoView) {
  app.board_scope = 0;
  app.board_columns = 4;
  app.board_scroll = {500, 300};
  EXPECT_EQ(testing::scrolled_to(scroll_to_card(app, 1), "board"), 0) << "row 0 above the view";
  app.board_scroll = {0, 300};
  EXPECT_EQ(testing::scrolled_to(scroll_to_card(app, 9), "board"), 424 + 192 + 16 - 300) << "row 2 below";
  // The view covers 216 to 516 and card 5 covers 216 to 408. It touches the top edge without the
  // 16 px margin and still counts as in view.
  app.board_scroll = {216, 300};
  EXPECT_FALSE(testing::scrolled_to(scroll_to_card(app, 5), "board")) << "in view";
  EXPECT_FALSE(testing::scrolled_to(scroll_to_card(app, 99), "board")) << "no such card";
}

// The drag as the window sends it: press, moves, release.
struct DragRig {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, twelve_scenes());
  // Goes through update, as the window's messages do, so the tests cover the handling of each
  // message and not just the board's functions.
  void send(Message m) { (void)main::update(app, std::move(m)); }
  void board_move(float x, float y) { send(msg::BoardPointerMoved{x, y, BoardLayout{4, 216, false}}); }
};
// The rig is kept apart from the gtest base so that a test can also make fresh rigs of its own,
// one for each case.
struct DragTest : ::testing::Test, DragRig {};

TEST_F(DragTest, CardDroppedBeforeAnotherMovesItsSceneInOneUndo) {
  app.board_scope = 0;
  const auto order = headings(app);
  const std::size_t undo_before = app.editor.history.undo.size();
  send(msg::PressBoardCard{1});
  // The press names a card but no position, so the first move gives the point from which the
  // distance is measured.
  board_move(300, 100);
  board_move(302, 102);  // 2.8 px: not yet a move
  EXPECT_FALSE(scene_drag(app)->moved);
  EXPECT_FALSE(scene_drag(app)->drop_slot);
  board_move(60, 100);  // the first half of card 0
  EXPECT_EQ(scene_drag(app)->drop_slot, 0u);
  send(Message(MessageTag::MouseReleased));
  EXPECT_FALSE(scene_drag(app));
  auto moved = order;
  // Scene 1 dropped in slot 0 goes before scene 0, which for neighbours is a plain swap.
  std::swap(moved[0], moved[1]);
  EXPECT_EQ(headings(app), moved);
  EXPECT_EQ(app.editor.history.undo.size(), undo_before + 1);
  ASSERT_TRUE(editor::undo(app.editor));
  EXPECT_EQ(headings(app), order);
}

TEST_F(DragTest, DropsThatMoveNothing) {
  struct Case {
    const char* what;
    std::function<void(DragRig&)> between;  // after the drag has moved over slot 1
  };
  const Case cases[] = {
      {"own slot", [](DragRig&) {}},
      {"left the card area", [](DragRig& t) { t.send(Message(MessageTag::DragPointerLeft)); }},
      {"window lost focus", [](DragRig& t) { t.send(msg::WindowFocused{0}); }},
      {"an edit landed meanwhile", [](DragRig& t) { editor::replace_in_block(t.app.editor, 2, 0, 0, "x"); }},
  };
  for (const Case& c : cases) {
    DragRig t;
    t.app.board_scope = 0;
    const auto order = headings(t.app);
    t.send(msg::PressBoardCard{1});
    t.board_move(8 + 232 + 10, 100);
    // 20 px from the start, so the drag has begun. (230 - 8) / 232 rounds to 1, the gap just
    // before card 1, where a drop keeps the order.
    t.board_move(8 + 232 - 10, 100);  // slot 1, the card's own
    t.board_move(8 + 232 + 30, 100);
    c.between(t);
    // Counted after the interruption, so that an undo entry made by the edit itself isn't taken
    // for one made by the drop.
    const std::size_t undo_before = t.app.editor.history.undo.size();
    t.send(Message(MessageTag::MouseReleased));
    EXPECT_EQ(headings(t.app), order) << c.what;
    EXPECT_EQ(t.app.editor.history.undo.size(), undo_before) << c.what;
    EXPECT_FALSE(scene_drag(t.app)) << c.what;
  }
}

TEST_F(DragTest, PressAndReleaseWithinFourPixelsSelectsTheCard) {
  app.board_scope = 0;
  const auto order = headings(app);
  send(msg::PressBoardCard{6});
  board_move(100, 100);
  // 3 px across and 2 down is about 3.6 px, still under four, so the release counts as a click on
  // the card.
  board_move(103, 102);
  send(Message(MessageTag::MouseReleased));
  EXPECT_EQ(headings(app), order);
  EXPECT_EQ(app.editor.caret, (TextPos{*heading_of_scene(app.editor, 6), 0}));
  EXPECT_TRUE(board_shown(app));
}

TEST_F(DragTest, SceneListRowDroppedOverTheLowerHalfOfAnotherLandsAfterIt) {
  const auto order = headings(app);
  const auto heights = view::scene_row_heights(app.editor.script.scenes(), app.editor.script.vocabulary);
  // The fifth row's middle, plus a little.
  float top = 4;
  // Rows start 4 px down with 4 px between them. With rows 50 px high the fifth starts at 4 + 4 *
  // 54 = 220 and its middle is at 245, so the pointer goes to 250.
  for (std::size_t i = 0; i < 4; ++i) top += heights[i] + 4;
  const float lower_half_of_fifth = top + heights[4] / 2 + 5;
  send(msg::PressSceneRow{2});
  send(msg::SceneListPointerMoved{{40, 2 * 54.0f + 20}});
  send(msg::SceneListPointerMoved{{40, lower_half_of_fifth}});
  EXPECT_EQ(scene_drag(app)->drop_slot, 5u);
  send(Message(MessageTag::MouseReleased));
  auto moved = order;
  // Slots are counted with the dragged scene still in place. Slot 5 therefore puts scene 2 at
  // index 4 once it is taken out: 2, 3, 4 becomes 3, 4, 2.
  std::rotate(moved.begin() + 2, moved.begin() + 3, moved.begin() + 5);
  EXPECT_EQ(headings(app), moved);
}

TEST_F(DragTest, SceneListDragThatLeftTheListMovesNothingAndAClickGoesToTheScene) {
  const auto order = headings(app);
  send(msg::PressSceneRow{2});
  send(msg::SceneListPointerMoved{{40, 120}});
  send(msg::SceneListPointerMoved{{40, 400}});
  send(Message(MessageTag::DragPointerLeft));
  send(Message(MessageTag::MouseReleased));
  EXPECT_EQ(headings(app), order);
  // A press and release without a move between them is a click, and the earlier drag must leave
  // nothing behind that changes this.
  send(msg::PressSceneRow{7});
  send(Message(MessageTag::MouseReleased));
  EXPECT_EQ(app.editor.caret, (TextPos{*heading_of_scene(app.editor, 7), 0}));
  EXPECT_FALSE(board_shown(app));
}

TEST(SceneRows, UrduPlacesAreTallerAndTheOpenPickerAddsRoom) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "INT. ROOF - NIGHT\n\nx\n\nEXT. چھت - رات\n\ny\n\nINT. HALL - DAY\n\nz\n");
  EXPECT_EQ(view::scene_row_heights(app.editor.script.scenes(), app.editor.script.vocabulary), (std::vector<float>{50, 54, 50}));
  // scene_menu holds a block's index, not a scene's ordinal. The open picker adds 32 px to that
  // scene's row alone, 54 to 86, and drop slots have to be worked out from these heights to match
  // the rows on screen.
  app.scene_menu = *heading_of_scene(app.editor, 1);
  EXPECT_EQ(view::scene_drop_heights(app), (std::vector<float>{50, 86, 50}));
  app.scene_menu = 1;  // not a heading: no room
  EXPECT_EQ(view::scene_drop_heights(app), (std::vector<float>{50, 54, 50}));
  // The first row runs from 4 to 54 with its middle at 29, so 10 falls before it and 30 after it.
  // Below the last row the slot is the row count, 3.
  EXPECT_EQ(view::scene_drop_slot({50, 54, 50}, 10), 0u);
  EXPECT_EQ(view::scene_drop_slot({50, 54, 50}, 30), 1u);
  EXPECT_EQ(view::scene_drop_slot({50, 54, 50}, 500), 3u);
}

}  // namespace
}  // namespace qirt::board
