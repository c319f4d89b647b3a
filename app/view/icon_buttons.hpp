#pragma once
// Icon buttons of fixed sizes, with their tooltips, and the name chips.

#include <string_view>

#include "app/state/message.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// A 15 px icon, padding 5, in the segment (`segment`) or pill style, its label below as a tooltip.
gui::Element icon_button_with_tooltip(bool rtl, const gui::SvgHandle& icon, std::string_view label, bool segment,
                                      Message message);
// A 15 px icon, padding 5, in the red ghost look of a deletion, its label below as a tooltip.
gui::Element danger_icon_button(bool rtl, const gui::SvgHandle& icon, std::string_view label, Message message);
// Sizes 0: 18 px icon, padding 7; 1: 16, 6; 2: 15, 5 (others as 2). Ghost style.
gui::Element sized_icon_button(const gui::SvgHandle& icon, std::uint8_t size, Message message);
// A name with a "×" (selected) or "+" mark, its tooltip saying which.
gui::Element icon_chip(bool rtl, std::string_view label, bool selected, std::string_view add_tooltip,
                       std::string_view remove_tooltip, Message message);
// The 15 px icon button of a list row, padding 4, its tooltip below.
gui::Element row_icon_button(bool rtl, const gui::SvgHandle& icon, std::string_view tooltip, Message message);

}  // namespace qirt::view
