#pragma once
// The small row of icon buttons on the scene row under the pointer: read the
// scene aloud, its colour, its note, and moving it one scene up or down.

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/state/app.hpp"
#include "app/ui/theme.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// A 22 × 22 round icon button with the label as its tooltip.
gui::Element scene_menu_button(bool urdu, gui::Element content, std::string_view label, Message message);

// The buttons for scene `scene` (ordinal) whose heading is block `heading`;
// "Move scene up" only past the first scene, "Move scene down" before the last.
gui::Element view_scene_menu(bool urdu, std::uint64_t scene, std::uint64_t heading, std::optional<ui::TagColour> tag,
                             std::uint64_t scenes);

}  // namespace qirt::view
