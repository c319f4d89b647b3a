#pragma once
// Where the side panels stand: below the top bar (near the top in focus
// mode), 12 px in from the trailing edge, never below the window's foot;
// each over a transparent backdrop that closes it.

#include "app/state/app.hpp"
#include "app/view/side_panel.hpp"

namespace qirt::view {

// 52 below the window's top, 16 in focus mode.
float panel_top(const App& app);
// The window height less the top and 12 at the foot; before the window
// reported its size, the pages viewport plus the top bar stands for it.
float panel_max_height(const App& app);
// The backdrop and the panel at its place.
gui::Element placed_side_panel(const App& app, SidePanel panel);
// The same for a panel that fills the height down to 12 above the foot and
// scrolls inside its own body.
gui::Element placed_filling_side_panel(const App& app, SidePanel panel);

}  // namespace qirt::view
