#pragma once
// The scene strip: while the sidebar is hidden, short ticks at the window's
// leading edge, one per run of scenes, and the list of every scene beside
// them while the pointer is over the strip.

#include <cstddef>
#include <optional>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// Never more than 32 ticks: each stands for `chunk` scenes, the last for what is left.
struct StripTicks {
  std::size_t chunk = 0, count = 0;
  bool operator==(const StripTicks&) const = default;
};
StripTicks strip_ticks(std::size_t scenes);

// Tick k presses `GoToScene` k × chunk; the tick holding the highlight is long and in the accent.
gui::Element scene_strip_ticks(StripTicks ticks, std::optional<std::size_t> highlight, bool rtl);
// The unfolded list's height limit for a pages view this high.
float strip_list_max_height(float viewport_height);
// An empty element for fewer than two scenes or a script without text.
gui::Element view_scene_strip(const App& app);

}  // namespace qirt::view
