#pragma once
// The episode list of a serial, opened from the sidebar: a small card under
// the sidebar's top listing every episode to jump to, and "New episode".

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The most the list may take: the viewport less 200, never under 160.
float episode_list_max_height(float viewport_height);
gui::Element view_episode_popover(const App& app);

}  // namespace qirt::view
