/*
 * Drives the board of scene cards and the dragging of scenes, on the board and in the scene list.
 * Scenes are numbered from 0 by their headings, and the selected card is simply the scene the
 * caret is in, so selecting a card moves the caret. A drag lives in flat `App` fields that
 * `scene_drag` and `set_scene_drag` turn into a struct and back. It begins with
 * `start_scene_drag`, gains a drop slot from the pointer moves and is settled by
 * `pointer_released`.
 */
#include "app/panels/board.hpp"

#include <algorithm>
#include <cmath>

#include "app/editing/after_edit.hpp"
#include "app/panels/overlays.hpp"
#include "app/panels/scene_rows.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/raster_cache.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/editor/structure.hpp"

namespace qirt::board {
namespace {

constexpr std::uint8_t board_hidden = 2;
constexpr std::uint32_t drag_pressed = 0, drag_over_slot = 1, drag_idle = 2;

// Columns can still be 0, and `row_top` divides by them.
std::size_t columns_or_one(const App& app) { return std::max<std::uint64_t>(app.board_columns, 1); }

// With 3 columns, ordinal 5 lies in row 5 / 3 = 1, one pitch below the first row's top.
float row_top(std::size_t ordinal, std::size_t columns) {
  return static_cast<float>(ordinal / columns) * row_pitch + first_row_top;
}

Task scroll_board_to(float y) {
  return gui::task::scroll_to<Message>(gui::WidgetId("board"), gui::AbsoluteOffset{std::nullopt, std::max(y, 0.0f)});
}

// If a card was selected on the board, the pages go to that scene. Otherwise they return to the
// scroll position they had.
Reply close_board(App& app) {
  app.board_scope = board_hidden;
  const bool moved = app.board_selection_moved;
  app.board_selection_moved = false;
  if (moved) {
    if (auto n = scene_index_at_caret(app)) return Message(msg::GoToScene{*n});
    return main::scroll_pages_to(app.scroll_y);
  }
  main::render_visible_pages(app);
  return main::scroll_pages_to(app.scroll_y);
}

}  // namespace

std::optional<SceneDrag> scene_drag(const App& app) {
  if (app.list_drag == drag_idle) return std::nullopt;
  SceneDrag d;
  if (app.list_drag == drag_over_slot) d.drop_slot = app.list_drag_slot;
  d.source = app.list_drag_source;
  d.origin = app.list_drag_start;
  d.from_board = app.list_drag_on_board;
  d.moved = app.list_drag_moved;
  return d;
}

// Ending a drag leaves the source and revision fields as they were; they mean nothing while
// `list_drag` is idle.
void set_scene_drag(App& app, const std::optional<SceneDrag>& drag) {
  if (!drag) {
    app.list_drag = drag_idle;
    app.list_drag_slot = 0;
    app.list_drag_start.reset();
    app.list_drag_on_board = false;
    app.list_drag_moved = false;
    return;
  }
  app.list_drag = drag->drop_slot ? drag_over_slot : drag_pressed;
  app.list_drag_slot = drag->drop_slot.value_or(0);
  app.list_drag_source = drag->source;
  app.list_drag_start = drag->origin;
  app.list_drag_on_board = drag->from_board;
  app.list_drag_moved = drag->moved;
}

bool board_shown(const App& app) { return app.board_scope != board_hidden; }

std::size_t scene_count(const Editor& editor) {
  const auto& blocks = editor.script.blocks;
  return static_cast<std::size_t>(std::count_if(blocks.begin(), blocks.end(),
                                                [](const Block& b) { return b.kind == BlockKind::SceneHeading; }));
}

// With headings at blocks 0, 4 and 9, ordinal 1 gives block 4 and ordinal 3 gives none.
std::optional<std::size_t> heading_of_scene(const Editor& editor, std::size_t ordinal) {
  const auto& blocks = editor.script.blocks;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].kind != BlockKind::SceneHeading) continue;
    if (seen++ == ordinal) return i;
  }
  return std::nullopt;
}

// The inverse of `heading_of_scene`: `before` counts the headings ahead of the latest one found.
// With headings at 0, 4 and 9 and the caret in block 6, the result is 1. A caret above the first
// heading belongs to no scene.
std::optional<std::size_t> scene_index_at_caret(const App& app) {
  const auto& blocks = app.editor.script.blocks;
  if (blocks.empty()) return std::nullopt;
  const std::size_t caret = std::min(app.editor.caret.block, blocks.size() - 1);
  std::optional<std::size_t> heading;
  std::size_t before = 0;
  for (std::size_t i = 0; i <= caret; ++i) {
    if (blocks[i].kind != BlockKind::SceneHeading) continue;
    if (heading) ++before;
    heading = i;
  }
  if (!heading) return std::nullopt;
  return before;
}

Reply open_board(App& app) {
  main::close_overlays(app);
  app.hovered_board_card.reset();
  app.caret_left_view.reset();
  // The board takes the place of whatever screen covered the pages.
  main::leave_screens(app);
  app.completions.reset();
  // Opening a board already shown closes it, which makes this the toggle and also serves
  // `BoardMotion::Close`.
  if (board_shown(app)) return close_board(app);
  app.board_scope = 0;
  app.board_scroll = ScrollSpot{};
  app.board_selection_moved = false;
  std::size_t columns = app.board_columns;
  // No column count has been stored yet, so it is worked out from the window's width.
  if (columns == 0) columns = board_layout(app.window_width, app.ui_urdu).columns;
  float target = 0;
  if (auto n = scene_index_at_caret(app)) {
    const float t = row_top(*n, columns);
    // A card near the top needs no scrolling; one further down gets 16 of room above it.
    if (t > card_height) target = std::max(t - 16, 0.0f);
  }
  return scroll_board_to(target);
}

// The caret moves even with the board hidden; only the scrolling and the mark for `close_board`
// depend on its being shown.
Task scroll_to_card(App& app, std::size_t ordinal) {
  const auto heading = heading_of_scene(app.editor, ordinal);
  if (!heading) return Task::none();
  editor::move_caret_to(app.editor, *heading, 0, false);
  if (!board_shown(app)) return Task::none();
  app.board_selection_moved = true;
  const float t = row_top(ordinal, columns_or_one(app));
  const ScrollSpot& view = app.board_scroll;
  if (view.offset > t) return scroll_board_to(t - 8);
  // Scrolls just far enough to show the card's bottom with 16 to spare. For a top of 500, a card
  // height of 150 and a view of 400, the offset becomes 266. A view height of 0 skips this.
  if (view.viewport_height > 0 && t + card_height > view.offset + view.viewport_height)
    return scroll_board_to(t + card_height + 16 - view.viewport_height);
  return Task::none();
}

Reply move_card_selection(App& app, BoardMotion motion) {
  const std::size_t count = scene_count(app.editor);
  if (count == 0) return motion == BoardMotion::Close ? open_board(app) : Task::none();
  const std::optional<std::size_t> current = scene_index_at_caret(app);
  const std::size_t last = count - 1;
  const auto columns = static_cast<std::int64_t>(columns_or_one(app));
  const auto step_by = [&](std::int64_t step) -> Task {
    if (!current) return scroll_to_card(app, 0);
    // Signed, so that one step back from card 0 gives -1 and is clamped to 0 instead of wrapping.
    const std::int64_t to = static_cast<std::int64_t>(*current) + step;
    return scroll_to_card(app, static_cast<std::size_t>(std::clamp<std::int64_t>(to, 0, std::int64_t(last))));
  };
  // With 7 cards in 3 columns, down from 5 would be 8, past the end, and goes to the last card, 6.
  // Up from 1 would be -2, and nothing moves.
  const auto row_by = [&](std::int64_t step) -> Task {
    if (!current) return scroll_to_card(app, 0);
    const std::int64_t to = static_cast<std::int64_t>(*current) + columns * step;
    if (to >= 0 && to <= static_cast<std::int64_t>(last)) return scroll_to_card(app, static_cast<std::size_t>(to));
    return step > 0 ? scroll_to_card(app, last) : Task::none();
  };
  switch (motion) {
    case BoardMotion::Previous: return step_by(-1);
    case BoardMotion::Next: return step_by(1);
    case BoardMotion::RowUp: return row_by(-1);
    case BoardMotion::RowDown: return row_by(1);
    case BoardMotion::First: return scroll_to_card(app, 0);
    case BoardMotion::Last: return scroll_to_card(app, last);
    case BoardMotion::Open: return Message(msg::OpenBoardCard{current.value_or(0)});
    case BoardMotion::Close: return open_board(app);
    case BoardMotion::Nothing:
    case BoardMotion::NoMotion: break;
  }
  return Task::none();
}

void start_scene_drag(App& app, std::size_t ordinal, bool from_board) {
  SceneDrag d;
  d.source = ordinal;
  d.from_board = from_board;
  set_scene_drag(app, d);
  // Kept outside `SceneDrag`; `pointer_released` compares it to tell whether the ordinals still
  // hold.
  app.list_drag_revision = app.editor.revision;
}

void board_pointer_moved(App& app, float x, float y, const BoardLayout& layout) {
  auto drag = scene_drag(app);
  if (!drag || !drag->from_board) return;
  // The press carries no position, so the first move sets the origin. Once the threshold is
  // passed, `moved` stays set, even if the pointer comes back.
  if (!drag->origin) drag->origin = gui::Point{x, y};
  if (std::hypot(x - drag->origin->x, y - drag->origin->y) > drag_threshold) drag->moved = true;
  if (drag->moved) drag->drop_slot = drop_index_at(layout, x, y, scene_count(app.editor));
  set_scene_drag(app, drag);
}

void scene_list_pointer_moved(App& app, float x, float y) {
  auto drag = scene_drag(app);
  if (!drag || drag->from_board) return;
  if (!drag->origin) drag->origin = gui::Point{x, y};
  // Only the vertical distance counts in the list, unlike on the board.
  if (std::fabs(y - drag->origin->y) > drag_threshold) drag->moved = true;
  if (drag->moved) drag->drop_slot = view::scene_drop_slot(view::scene_drop_heights(app), y);
  set_scene_drag(app, drag);
}

// The drag goes on without a slot: a release now moves nothing, while a further move over the
// cards sets a slot again.
void drag_pointer_left(App& app) {
  auto drag = scene_drag(app);
  if (!drag) return;
  drag->drop_slot.reset();
  set_scene_drag(app, drag);
}

void scroll_tracking(App& app, const gui::Viewport& v) {
  if (!board_shown(app)) return;
  const float room = v.content_bounds.height - v.bounds.height;
  // Keeps the offset within what can be scrolled: content of 1000 in a view of 400 caps a reported
  // 650 at 600, and content shorter than the view gives 0.
  app.board_scroll.offset = std::max(std::min(v.absolute.y, std::max(room, 0.0f)), 0.0f);
  app.board_scroll.viewport_height = v.bounds.height;
}

Reply pointer_released(App& app) {
  app.page_drag = 2;  // a drag selection on the pages ends here too
  const auto drag = scene_drag(app);
  if (!drag) return Task::none();
  // Cleared before acting, so every way out below leaves no drag behind.
  set_scene_drag(app, std::nullopt);
  // A press that never passed the threshold is a click: it selects the card on the board, or goes
  // to the scene in the pages.
  if (!drag->moved) {
    if (board_shown(app)) return scroll_to_card(app, drag->source);
    return Message(msg::GoToScene{drag->source});
  }
  // An edit that landed while the pointer was down has shifted the ordinals.
  if (!drag->drop_slot || app.editor.revision != app.list_drag_revision) return Task::none();
  const std::uint64_t before = app.editor.revision;
  // The layout is redone only if the revision shows that the script really changed.
  if (structure::move_scene_to(app.editor, drag->source, *drag->drop_slot) && app.editor.revision != before)
    main::relayout_and_refresh(app);
  return Task::none();
}

void cancel_drags(App& app) {
  set_scene_drag(app, std::nullopt);
  app.page_drag = 2;
}

}  // namespace qirt::board
