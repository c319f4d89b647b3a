#pragma once
// Tooltips of the window's icon buttons and the navigation rail's buttons.

#include <optional>
#include <string>
#include <string_view>

#include "app/state/message.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/tooltip.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

using gui::TooltipPosition;

// The label a bubble shows: every trailing "…" removed.
std::string tooltip_label(std::string_view label);
// "Ctrl {}" filled with the shortcut as it is written ("⇧H" gives Ctrl ⇧H),
// the same in both languages.
std::string ctrl_hint(std::string_view shortcut);

// `element` with a bubble 6 px from it: the label and, with a shortcut, a
// "Ctrl …" badge (at the left when `rtl`). Wraps any element, so the format,
// mode and export buttons use it too.
gui::Element with_tooltip(bool rtl, gui::Element element, std::string_view label,
                          std::optional<std::string_view> shortcut, TooltipPosition position);
// The same with a badge that reads `hint` as it stands ("Alt R").
gui::Element with_tooltip_hint(bool rtl, gui::Element element, std::string_view label,
                               std::optional<std::string_view> hint, TooltipPosition position);

// A full-width rail entry: icon and label, the hint at the far end in a layer
// that leaves the clicks to the button.
gui::Element rail_button(bool rtl, const gui::SvgHandle& icon, std::string_view label, std::string_view hint,
                         bool selected, Message message);

}  // namespace qirt::view
