#pragma once
// The pages near the viewport whose blocks get margin markers: one page
// before it and two after.

#include <cstddef>
#include <optional>

namespace qirt::view {

struct PageWindow {
  std::size_t start = 0, end = 0;  // [start, end) of page indices
  bool operator==(const PageWindow&) const = default;
  // A block starting on page p counts when p or p + 1 is in the window.
  bool holds_block_on(std::optional<std::size_t> page) const {
    return page && ((*page >= start && *page < end) || (*page + 1 >= start && *page + 1 < end));
  }
};

// `stride`: pixels from one page top to the next (`main::page_stride`).
PageWindow visible_page_window(float scroll_y, float viewport_height, float stride, std::size_t pages);

}  // namespace qirt::view
