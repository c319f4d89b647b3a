/*
 * Prints a position as (block, offset), and a selection with its anchor before its caret,
 * whichever stands earlier.
 */
#include "qirt/core/position.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& os, const TextPos& p) {
  return os << "(" << p.block << ", " << p.offset << ")";
}

std::ostream& operator<<(std::ostream& os, const Selection& s) {
  return os << "Selection { anchor: " << s.anchor << ", caret: " << s.caret << " }";
}

}  // namespace qirt
