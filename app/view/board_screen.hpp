#pragma once
// The board as the window shows it over the pages: a notice while the
// script has no scenes, else a status line (scene count, running time, a
// hint and the episode scope) above the cards.

#include <cstdint>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The scene headings of every episode of the open serial (the open one as
// it stands now); the open script's alone without a serial.
std::uint64_t serial_scene_total(const App& app);
// Fills the window and paints its background; the frame lays it over the pages.
gui::Element board_screen(const App& app);

}  // namespace qirt::view
