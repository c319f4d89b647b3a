#pragma once
// The strip across the top of the window: the screens (home, pages, index
// cards), the panels, the interface language and the look, and in the
// middle the document's name with its episode, revision and unsaved dot.

#include "app/shell/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

inline constexpr float top_bar_wide = 880;

// Half the room kept for the side groups at least: the title gets at most
// width − 2R.
float top_bar_title_reserve(float width);
// Half the room the title leaves: R, or more when a group reaches farther
// from its end of the bar (the end group in a narrow bar, at a larger
// interface size), so the centred title never runs under either group.
float top_bar_title_reserve(float width, float start_width, float end_width);
// Panels whose openness silences the bar's tooltips.
bool top_bar_tooltips_suppressed(const App& app);
// The look is light: Light or Sepia, or System on a light system.
bool look_is_light(const App& app);

gui::Element view_top_bar(const App& app, float width, bool sidebar_shown);
// The bar at the width it is given.
gui::Element top_bar(const App& app, bool sidebar_shown);

}  // namespace qirt::view
