#pragma once
// What the update function chains onto the runtime's answers: the latest
// window's id becomes a window operation, a screenshot, the clipboard's text,
// the system's light setting or a close request become one message. No window
// known yet gives nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/state/message.hpp"
#include "app/state/task.hpp"
#include "qirt/gui/platform.hpp"

namespace qirt::main {

// `mapper` run on the id of the latest window the runtime knows (none when it knows none).
Task with_latest_window(std::function<Task(std::optional<std::uint64_t>)> mapper);

Task start_window_drag(std::optional<std::uint64_t> window);
Task toggle_window_maximize(std::optional<std::uint64_t> window);
// Full screen while focus mode is on, windowed when off; the flag as the command left it.
Task apply_focus_window_mode(bool focus_mode, std::optional<std::uint64_t> window);
Message system_theme_message(bool light);
Message close_request_message(std::uint64_t window);

}  // namespace qirt::main

namespace qirt::qa {

Task close_window(std::optional<std::uint64_t> window);
// Captures the window and answers with `shot_message` under the step's shot name.
Task screenshot_window(std::string shot, std::optional<std::uint64_t> window);
Message shot_message(const std::string& shot, gui::Screenshot screenshot);

}  // namespace qirt::qa

namespace qirt::editing {

// Sent with or without text, so an empty clipboard is answered too.
Message paste_message(std::optional<std::string> text);

}  // namespace qirt::editing
