#pragma once
// The strip across the top of the window: the screens (home, pages, index
// cards), the panels, the interface language and the look, and in the
// middle the document's name with its episode, revision and unsaved dot.

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

inline constexpr float top_bar_wide = 880;

// Half the room kept for the side groups at least: the title gets at most
// width − 2R.
float top_bar_title_reserve(float width);
// Where the title block stands in a bar of `width`: its left edge and its
// width, at most width − 2R and no wider than the title. It is centred
// unless that would put it under a group (`left_group` and `right_group`
// wide, at the bar's two ends): then it moves the least distance that
// keeps it clear of both, and is cut to the room between them.
struct TitlePlace {
  float x = 0, width = 0;
  bool operator==(const TitlePlace&) const = default;
};
TitlePlace top_bar_title_place(float width, float title_width, float left_group, float right_group);
// Panels whose openness silences the bar's tooltips.
bool top_bar_tooltips_suppressed(const App& app);
// The look is light: Light or Sepia, or System on a light system.
bool look_is_light(const App& app);

gui::Element view_top_bar(const App& app, float width, bool sidebar_shown);
// The bar at the width it is given.
gui::Element top_bar(const App& app, bool sidebar_shown);

}  // namespace qirt::view
