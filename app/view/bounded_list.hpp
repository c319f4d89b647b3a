#pragma once
// A list of a panel that scrolls inside a height limit.

#include <vector>

#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The limit a panel's list gets from the pages' viewport: the viewport less
// what stands around the list, never under 160 px.
float list_height_limit(float viewport_height, float around);

// `items` in a column `spacing` apart, in a vertical scrollable whose bar
// (and scroller) is `bar` wide with margin 3, at most `max_height` high.
gui::Element bounded_list(std::vector<gui::Element> items, float spacing, float bar, float max_height);

}  // namespace qirt::view
