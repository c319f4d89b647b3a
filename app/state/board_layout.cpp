/*
 * Writes a layout as one line of text, naming the direction only when right to left.
 */
#include "app/state/board_layout.hpp"

namespace qirt::board {

std::ostream& operator<<(std::ostream& os, const BoardLayout& l) {
  return os << "BoardLayout{" << l.columns << ", " << l.card_width << (l.right_to_left ? ", rtl}" : "}");
}

}  // namespace qirt::board
