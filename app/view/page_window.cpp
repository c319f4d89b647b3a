#include "app/view/page_window.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qirt::view {

PageWindow visible_page_window(float scroll_y, float viewport_height, float stride, std::size_t pages) {
  // Signed all the way: at the top (Y = 0) the page before the first is −1, not a wrapped huge number.
  const auto count = static_cast<std::int64_t>(pages);
  const double s = stride;
  const double first_on_screen = std::max(0.0, std::floor((double(scroll_y) - 32.0) / s));
  const double last_on_screen = std::max(0.0, std::ceil((double(scroll_y) + viewport_height) / s));
  // A stride that is not a number leaves both ends at their floor.
  const auto before = static_cast<std::int64_t>(std::isnan(first_on_screen) ? 0.0 : std::min(first_on_screen, 1e15)) - 1;
  const auto after = static_cast<std::int64_t>(std::isnan(last_on_screen) ? 0.0 : std::min(last_on_screen, 1e15)) + 2;
  const std::int64_t start = std::max<std::int64_t>(0, std::min(count, before));
  const std::int64_t end = std::max(start, std::min(count, after));
  return {static_cast<std::size_t>(start), static_cast<std::size_t>(end)};
}

}  // namespace qirt::view
