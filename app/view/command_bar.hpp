#pragma once
// The command bar: a sheet near the window's top with the query field
// ("command-input") over the ranked commands and scenes.

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The sheet's distance from the window's top, its height limit and width.
inline constexpr float command_bar_top = 96;
inline constexpr float command_bar_max_height = 470;
inline constexpr float command_bar_width = 640;

// An empty element while the bar is closed.
gui::Element view_command_bar(const App& app);

}  // namespace qirt::view
