#pragma once
// The read-through panel: the card floating over the lower edge of the pages
// while a reading session exists, with its title, speed and Stop, and a body
// that follows the session (ready, playing, finished, failed), the voice
// picker under it while one is open. Built from the state on every pass.

#include <optional>
#include <string>
#include <vector>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::readthrough {

// None without a session or for a voice sample's session.
std::optional<gui::Element> panel_view(const App& app);

// The speed the speed button sends: the first of 0.75, 1, 1.25, 1.5 and 2
// above the speed (with a hundredth to spare), else 0.75.
float next_speed_step(float speed);
// Who speaks in the first scene: the narrator (none) first, then each
// character in the order of their first line; at most seven.
std::vector<std::optional<std::string>> cast_list(const ReadingSession& session);

}  // namespace qirt::readthrough
