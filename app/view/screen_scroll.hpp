#pragma once
// The window's thin scroll bar (6 px, 3 from the edge) on the lists and
// panels, and the vertical scroll area of a full screen (board, comparison,
// report, home) with that bar, filling what it is given.

#include <string>

#include "app/state/message.hpp"
#include "qirt/gui/scrollable.hpp"

namespace qirt::view {

// Fills the width; the height is the caller's.
gui::Scrollable<Message> thin_scroll(gui::Element content);
gui::Scrollable<Message> screen_scroll(gui::Element content, const std::string& id);

}  // namespace qirt::view
