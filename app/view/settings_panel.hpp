#pragma once
// The settings panel: the scope switch, then the script's settings or the
// preferences of the look, writing and keyboard.

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The backdrop and the panel.
gui::Element view_settings_panel(const App& app);

}  // namespace qirt::view
