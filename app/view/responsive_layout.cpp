/*
 * Computes positions and widths from offered sizes by plain arithmetic, with no state, holding the
 * results to usable limits when space is short.
 */
#include "app/view/responsive_layout.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace qirt::view {

std::ostream& operator<<(std::ostream& out, const BoardColumns& b) {
  return out << "BoardColumns{" << b.columns << ", " << b.card_width << '}';
}

BoardColumns board_columns(float offered_width) {
  const float usable = offered_width - 20.0f - 16.0f;
  BoardColumns b;
  // A width of 1000 leaves 964, which gives 4 columns and cards of 225. The finite test keeps
  // infinity and NaN out of the integer cast.
  if (std::isfinite(usable) && usable / 232.0f >= 1.0f) b.columns = static_cast<std::uint64_t>(std::floor(usable / 232.0f));
  const float width = usable / static_cast<float>(b.columns) - 16.0f;
  b.card_width = std::isnan(width) ? 120.0f : std::clamp(width, 120.0f, 288.0f);
  return b;
}

float pages_left_edge(float offered_width, float page_width_px) {
  return std::max((offered_width - (page_width_px + 64.0f)) / 2.0f, 0.0f) + 32.0f;
}

float completion_popup_left(float offered_width, float popup_width, float caret_x_in_view, bool rtl_script) {
  // Kept at 8 or more, since std::clamp needs its upper bound no smaller than its lower one.
  const float room = std::max(offered_width - popup_width - 8.0f, 8.0f);
  const float left = rtl_script ? caret_x_in_view + 15.0f - popup_width : caret_x_in_view - 15.0f;
  return std::clamp(left, 8.0f, room);
}

float scene_actions_width(std::uint64_t scene, std::uint64_t scenes) {
  std::uint64_t actions = 3;
  if (scene > 0) ++actions;
  // Adding to scene avoids the wrap that scenes - 1 would have at zero.
  if (scene + 1 < scenes) ++actions;
  return 24.0f * static_cast<float>(actions) + 2.0f;
}

}  // namespace qirt::view
