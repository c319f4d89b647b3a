#pragma once
// Closing what covers the pages: popups, panels and side screens.

#include "app/state/app.hpp"

namespace qirt::main {

// Closes every popup, panel and transient overlay.
void close_overlays(App& app);
// Closes the home screen, the report screen and the version comparison;
// true (after redrawing the visible pages) when any was open.
bool leave_screens(App& app);
// True while something that takes the keyboard is open over the pages.
bool is_overlay_open(const App& app);

}  // namespace qirt::main
