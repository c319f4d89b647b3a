#pragma once
// The board's geometry as the pointer messages of its card area carry it:
// the columns and card width worked out from the width of each view pass.

#include <cstddef>
#include <ostream>

namespace qirt::board {

struct BoardLayout {
  std::size_t columns = 1;
  float card_width = 216;
  bool right_to_left = false;
  bool operator==(const BoardLayout&) const = default;
};
std::ostream& operator<<(std::ostream&, const BoardLayout&);

}  // namespace qirt::board
