#pragma once
// The board's behaviour: the selected card (always the caret's scene),
// opening and closing, keys, scrolling the selected card into view, and the
// scene drag that the board and the sidebar's scene list share.

#include <cstddef>
#include <optional>

#include "app/editing/keys.hpp"
#include "app/panels/board_layout.hpp"
#include "app/state/app.hpp"
#include "qirt/gui/scrollable.hpp"

namespace qirt::board {

using editing::BoardMotion;

// The scene drag in progress, read from and written to the state's drag fields.
struct SceneDrag {
  std::optional<std::size_t> drop_slot;
  std::size_t source = 0;  // scene ordinal
  std::optional<gui::Point> origin;
  bool from_board = false;
  bool moved = false;
  bool operator==(const SceneDrag&) const = default;
};
std::optional<SceneDrag> scene_drag(const App& app);
void set_scene_drag(App& app, const std::optional<SceneDrag>& drag);

// More than this many pixels from the first reported point starts a move.
inline constexpr float drag_threshold = 4;

bool board_shown(const App& app);
std::size_t scene_count(const Editor& editor);
// The block index of scene `ordinal`'s heading.
std::optional<std::size_t> heading_of_scene(const Editor& editor, std::size_t ordinal);
// The ordinal of the scene holding the caret; none before the first heading.
std::optional<std::size_t> scene_index_at_caret(const App& app);

// Opens or closes the board; a close after the selection moved hands back
// GoToScene for the selected card.
Reply open_board(App& app);
Task scroll_to_card(App& app, std::size_t ordinal);
// Enter hands back OpenBoardCard for the selected card.
Reply move_card_selection(App& app, BoardMotion motion);

// A press on a card (from_board) or a scene-list row.
void start_scene_drag(App& app, std::size_t ordinal, bool from_board);
void board_pointer_moved(App& app, float x, float y, const BoardLayout& layout);
// A pointer move over the sidebar's scene list, y from the list's top.
void scene_list_pointer_moved(App& app, float x, float y);
// The pointer left the list or the board: the drag keeps going without a slot.
void drag_pointer_left(App& app);
void scroll_tracking(App& app, const gui::Viewport& viewport);
// The left button came up somewhere in the window: a drop, a click or nothing;
// a click on a scene-list row hands back GoToScene.
Reply pointer_released(App& app);
// Focus went to another window: any drag ends without moving anything.
void cancel_drags(App& app);

}  // namespace qirt::board
