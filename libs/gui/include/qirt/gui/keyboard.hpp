#pragma once
// Keyboard helpers that need no window system.

#include <cstdint>
#include <optional>

namespace qirt::gui {

// The character a US keyboard has at a physical key, from its XKB keycode
// (evdev code + 8), unshifted. Shortcuts use it so Ctrl+S is Ctrl+S under any
// layout; the active layout group is never consulted.
std::optional<char> us_latin_for_keycode(uint32_t xkb_keycode);

}  // namespace qirt::gui
