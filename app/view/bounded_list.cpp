/*
 * Works out how tall a panel's list may be and wraps the items so that the list is as high as its
 * content up to that limit, then scrolls.
 */
#include "app/view/bounded_list.hpp"

#include <algorithm>
#include <cmath>

#include "app/state/message.hpp"
#include "app/ui/style.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"

namespace qirt::view {

float list_height_limit(float viewport_height, float around) {
  constexpr float floor = 160.0f;
  const float left = viewport_height - around;
  // A NaN or infinite height gives the floor. A viewport of 700 with 600 around the list leaves
  // 100, which is raised to 160.
  return std::isfinite(left) ? std::max(left, floor) : floor;
}

gui::Element bounded_list(std::vector<gui::Element> items, float spacing, float bar, float max_height) {
  gui::Flex column = gui::column(std::move(items));
  column.spacing(spacing).width(gui::Length::fill());
  gui::Scrollable<Message> scroll = gui::scrollable<Message>(std::move(column));
  scroll.scrollbar_width(bar).scrollbar_margin(3).scroller_width(bar).embedded(bar).style(style::scrollable);
  scroll.width(gui::Length::fill()).height(gui::Length::shrink());
  gui::Container box(std::move(scroll));
  box.width(gui::Length::fill()).max_height(max_height);
  return box;
}

}  // namespace qirt::view
