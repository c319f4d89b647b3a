#pragma once
// The scene note panel: the private note of one scene heading and the
// controls that mark where a new day of the story begins.

#include <cstdint>
#include <optional>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// What the story-day controls show for a heading.
struct StoryDayShown {
  std::optional<std::uint16_t> own;        // the heading's own day
  std::optional<std::uint16_t> inherited;  // the day in force for its scene
  std::uint16_t proposed = 1;              // what "New story day here" sets
  bool operator==(const StoryDayShown&) const = default;
};
StoryDayShown story_day_shown(const App& app, std::size_t heading);

// The backdrop and the panel; only the backdrop when the heading is gone.
gui::Element view_scene_note_panel(const App& app);

}  // namespace qirt::view
