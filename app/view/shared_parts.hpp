#pragma once
// Small parts many screens share: a sidebar tab's empty state, the two halves
// of the pages / index-cards switch, the find bar's text toggles, the square
// icon button, the revision colour dot and a two-pane row.

#include <cstdint>
#include <string_view>

#include "app/state/message.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/tooltip.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The title (13 px, strong) over the detail (12 px), 6 apart, filling the
// space with padding 8 by 18; both at the reading side.
gui::Element empty_state(bool rtl, std::string_view title, std::string_view detail);
// A 16 px icon; raised and sending nothing when `on` (the view already shown).
gui::Element top_bar_button(const gui::SvgHandle& icon, bool on, Message message);
// A 25 px high text toggle in the accent text colour when on, with its tooltip.
gui::Element text_toggle_button(gui::TooltipPosition position, std::string_view label, std::string_view tooltip,
                                bool on, Message message);
// A 15 px icon centred in a 28 by 28 button, in the toggle look switched off.
gui::Element icon_button(const gui::SvgHandle& icon, Message message);
// A 9 px round dot in the revision level's colour with a faint ring.
gui::Element revision_colour_dot(std::uint8_t level);
// The side element in a box `side_width` wide, then the two panes side by
// side (6 apart, each half of the rest), 8 apart, centred vertically; all
// of it mirrored when `rtl`.
gui::Element two_pane_row(bool rtl, float side_width, gui::Element side, gui::Element first, gui::Element second);

}  // namespace qirt::view
