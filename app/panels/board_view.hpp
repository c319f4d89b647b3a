#pragma once
// The index-card board: one card per scene in rows, the drop bars between
// them, and the layout step that picks the columns for the width it gets.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/panels/board_layout.hpp"
#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::board {

// How much of a card's 83 px the heading and the body take, estimated from
// character counts with fixed widths and line heights (nothing measured).
struct CardFit {
  float heading_line = 16.25f;
  std::size_t heading_lines = 1;
  float body_line = 15;
  std::size_t body_lines = 0;
  std::size_t body_characters = 0;  // at most this many characters of the body
  bool operator==(const CardFit&) const = default;
};
CardFit fit_card(float card_width, std::size_t heading_characters, bool heading_rtl, bool body_rtl, bool nastaliq);

// The trimmed heading as the page sets it (in capitals), with a no-break
// space after each spaced dash, so the time of day never starts a line alone.
std::string card_heading(std::string_view text);
// The scene's length in pages as whole pages and eighths, never under 1/8.
std::string card_length(bool urdu, float pages);

// Builds the board for `width`: stores the column count and lays the cards out.
gui::Element board_for_width(const App& app, float width);
gui::Element view_board(const App& app, const BoardLayout& layout, const std::vector<float>& lengths);
// The board in the space the window gives it.
gui::Element board_area(const App& app);

}  // namespace qirt::board
