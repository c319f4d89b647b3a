#pragma once
// The board's geometry, worked out from the width it is given on each view
// pass (the record is app/state/board_layout.hpp): rows, columns and drop slots.

#include <cstddef>

#include "app/state/board_layout.hpp"

namespace qirt::board {

// Row r starts 8 + 208 r down the card area; cards are 192 high.
inline constexpr float first_row_top = 8, row_pitch = 208, card_height = 192, slot_width = 16;

// Columns and card width for a board `width` px wide.
BoardLayout board_layout(float width, bool right_to_left);

// The slot 0..count under a point of the card area: slot k lies before card k.
std::size_t drop_index_at(const BoardLayout& layout, float x, float y, std::size_t count);

}  // namespace qirt::board
