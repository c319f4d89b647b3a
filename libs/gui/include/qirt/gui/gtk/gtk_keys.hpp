#pragma once
// How the GTK host reads keys: GDK key values, hardware keycodes and modifier
// state into toolkit keys. Plain numbers in, so it can be tested without a display.

#include <optional>
#include <string>

#include "qirt/gui/event.hpp"

namespace qirt::gui::gtk_keys {

Key logical_key(unsigned keyval);
Modifiers modifiers(unsigned gdk_state, bool altgr);
// A key press: `committed` is the input method's text for this key, when it gave one.
KeyPressed key_press(unsigned keyval, unsigned keycode, unsigned gdk_state, bool altgr, bool repeat,
                     const std::optional<std::string>& committed);

}  // namespace qirt::gui::gtk_keys
