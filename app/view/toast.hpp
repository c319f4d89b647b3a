#pragma once
// The toast: the one status card near the foot of the window, centred
// between the sidebar and whatever side panel is open.

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The width an open side panel takes on its side of the window (0 when none).
float toast_panel_side(const App& app);
// The whole-window layer of the toast; an empty element when there is none.
gui::Element view_toast(const App& app);

}  // namespace qirt::view
