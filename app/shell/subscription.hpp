#pragma once
// The outside events and timers that feed the message loop, each listed only
// while its condition holds, and the mappers from toolkit events to messages.

#include <optional>

#include "app/state/app.hpp"
#include "qirt/gui/subscription.hpp"

namespace qirt::main {

using AppSubscription = gui::Subscription<Message>;

AppSubscription subscription(const App& app);

// The caret blinks only while the window has focus, nothing that takes the
// keyboard is open, the selection is empty and the last input is at most 59 s old.
bool caret_may_blink(const App& app);

std::optional<Message> map_window_event(const gui::Event& event, gui::EventStatus status);
std::optional<Message> map_rail_drag_event(const gui::Event& event, gui::EventStatus status);
std::optional<Message> key_message(const gui::Event& event);
// The window's own shortcuts go to the program before the input method,
// which would otherwise take some for itself (Ctrl+Shift+U).
bool before_input_method(const gui::KeyPressed& k);

}  // namespace qirt::main
