#pragma once
// The index-card boards laid out by the width the window gives them: the
// open script's board, and a serial's board of every episode's scenes.

#include <cstdint>
#include <utility>
#include <vector>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

struct BoardColumnsInput {
  const App* app = nullptr;
  std::vector<float> lengths;  // each scene's length in pages
  bool rtl = false;
};
// Columns and card width for `offered_width`, kept in the state for the
// board's keys and scrolling, then the board itself.
gui::Element board_columns_view(const BoardColumnsInput& input, float offered_width);

struct SerialBoardInput {
  const App* app = nullptr;
  // Every stored episode but the open one, by position, as the board's scope
  // loaded them (`App::board_episodes`); the open one is read from the editor.
  const std::vector<std::pair<std::uint64_t, Script>>* stored = nullptr;
  bool urdu = false;
};
// Episode by episode: a heading with its label and scene count, then its
// cards in rows of the board's columns; a press opens that scene.
gui::Element serial_board_view(const SerialBoardInput& input, float offered_width);
// The board's vertical scroll area "board", reporting every scroll.
gui::Element board_scroll_area(gui::Element content);
// The serial board in the space the window gives it, on the window background.
gui::Element serial_board_area(const App& app);

}  // namespace qirt::view
