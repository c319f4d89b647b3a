/*
 * Turns a board width into a column count and card width, and a pointer position back into the
 * slot where a dragged card would land.
 */
#include "app/panels/board_layout.hpp"

#include "app/view/responsive_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qirt::board {
namespace {

// A float as a count: NaN and negatives give 0, huge values the largest count.
std::size_t saturating_count(double v) {
  if (!(v > 0)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<std::size_t>::max())) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(v);
}

}  // namespace

BoardLayout board_layout(float width, bool right_to_left) {
  const view::BoardColumns b = view::board_columns(width);
  return BoardLayout{static_cast<std::size_t>(b.columns), b.card_width, right_to_left};
}

// With three columns of pitch 300 and enough cards, point (460, 220) gives row 1, column 2 and so
// slot 5.
std::size_t drop_index_at(const BoardLayout& layout, float x, float y, std::size_t count) {
  const std::size_t n = std::max<std::size_t>(layout.columns, 1);
  const double pitch = double(layout.card_width) + slot_width;
  // Right to left, x is mirrored across the whole board: columns times pitch plus the closing 16
  // px slot.
  const double along = layout.right_to_left ? pitch * static_cast<double>(n) + 16 - x : double(x);
  const std::size_t row = saturating_count(std::floor((double(y) - first_row_top) / row_pitch));
  // std::round takes halves away from zero.
  const double col = std::clamp(std::round((along - 8) / pitch), 0.0, static_cast<double>(n));
  const std::size_t column = static_cast<std::size_t>(std::isnan(col) ? 0.0 : col);
  // Rows far below the last card give the end slot here, before row * n could overflow.
  if (row > (count / n) + 1) return count;
  return std::min(row * n + column, count);
}

}  // namespace qirt::board
