#pragma once
// The board's geometry, worked out from the width it is given on each view
// pass and carried by the pointer messages of its card area.

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace qirt::board {

// Row r starts 8 + 208 r down the card area; cards are 192 high.
inline constexpr float first_row_top = 8, row_pitch = 208, card_height = 192, slot_width = 16;

struct BoardLayout {
  std::size_t columns = 1;
  float card_width = 216;
  bool right_to_left = false;
  bool operator==(const BoardLayout&) const = default;
};
std::ostream& operator<<(std::ostream&, const BoardLayout&);

// Columns and card width for a board `width` px wide.
BoardLayout board_layout(float width, bool right_to_left);

// The slot 0..count under a point of the card area: slot k lies before card k.
std::size_t drop_index_at(const BoardLayout& layout, float x, float y, std::size_t count);

}  // namespace qirt::board
