#pragma once
// What the window's size-dependent parts decide from the size they are
// offered: the board's columns and card width, where the pages and the
// completion popup stand, and the room the sidebar's scene actions take.

#include <cstdint>

#include "qirt/gui/geometry.hpp"

namespace qirt::view {

struct BoardColumns {
  std::uint64_t columns = 1;
  float card_width = 120;
  bool operator==(const BoardColumns&) const = default;
};
std::ostream& operator<<(std::ostream& out, const BoardColumns& b);
// N = max(1, ⌊(W − 36) / 232⌋), card width clamp((W − 36) / N − 16, 120, 288).
BoardColumns board_columns(float offered_width);

// The left edge of the pages in a view `offered_width` wide: the pages are
// centred in a column at least their width plus 64, then inset 32.
float pages_left_edge(float offered_width, float page_width_px);

// The completion popup's left edge: just before the caret for left-to-right
// text, ending just past it for right-to-left text; kept 8 inside the view.
float completion_popup_left(float offered_width, float popup_width, float caret_x_in_view, bool rtl_script);

// The width a scene row's action buttons take: 24 each and 2, with "Move up"
// left out for the first scene and "Move down" for the last.
float scene_actions_width(std::uint64_t scene, std::uint64_t scenes);

}  // namespace qirt::view
