#pragma once
// Modal dialogs and sheets over a dimmed window, their headers, the page
// header of full-page screens and the tight row of small controls.

#include <string_view>
#include <vector>

#include "app/state/message.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// A press on the dim backdrop sends `CloseOverlays`; the card, `top` from the
// window's top and never taller than `max_height`, keeps its clicks.
gui::Element modal_dialog(gui::Element content, float top, float max_height);
gui::Element modal_sheet(gui::Element column, float top, float max_height);

gui::Element sheet_header(bool rtl, std::string_view title, std::string_view subtitle, Message close);
gui::Element page_header(bool rtl, std::string_view title, gui::Element subtitle, std::vector<gui::Element> actions);
// The children in a bordered pill at the trailing edge; over `background` when `layered`.
gui::Element tight_row(bool rtl, gui::Element background, std::vector<gui::Element> children, bool layered);

}  // namespace qirt::view
