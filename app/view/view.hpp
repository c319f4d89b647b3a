#pragma once
// The window, rebuilt from the state on every pass: the main area (pages and
// the screens over them) beside the sidebar, and the overlays above both.

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// Publishes the palette variant and the interface language, then builds the
// whole window. Never changes the state.
gui::Element view(const App& app);

// Where the sidebar sits while it is on screen (neither hidden nor in focus
// mode): the main area's inset on the leading side, and the resize handle's
// leading padding (the 7 px handle centred on the 1 px rule).
bool sidebar_on_screen(const App& app);
float main_area_inset(const App& app);
inline constexpr float top_bar_height = 44.0f;
inline constexpr float handle_width = 7.0f;
float handle_offset(float sidebar_width);

}  // namespace qirt::view
