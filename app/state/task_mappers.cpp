/*
 * Turns the runtime's answers into the next task or message. with_latest_window asks for the
 * window's id and hands it to a mapper of the shape that start_window_drag and close_window have.
 * Those window mappers return an empty task when there is no id, so such a chain ends without a
 * message. The other functions wrap a plain value in the message that carries it.
 */
#include "app/state/task_mappers.hpp"

#include "app/state/messages/appearance.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/saving.hpp"
#include "qirt/gui/task.hpp"

namespace qirt::main {

Task with_latest_window(std::function<Task(std::optional<std::uint64_t>)> mapper) {
  return gui::window::latest().then(std::move(mapper));
}

Task start_window_drag(std::optional<std::uint64_t> window) {
  return window ? gui::window::begin_move<Message>(*window) : Task::none();
}

Task toggle_window_maximize(std::optional<std::uint64_t> window) {
  return window ? gui::window::toggle_maximize<Message>(*window) : Task::none();
}

Task apply_focus_window_mode(bool focus_mode, std::optional<std::uint64_t> window) {
  if (!window) return Task::none();
  return gui::window::set_mode<Message>(*window, focus_mode ? gui::WindowMode::Fullscreen : gui::WindowMode::Windowed);
}

// The message carries the flag as a byte: 1 for light, 0 otherwise.
Message system_theme_message(bool light) { return msg::SystemThemeChanged{static_cast<std::uint8_t>(light ? 1 : 0)}; }

Message close_request_message(std::uint64_t window) { return msg::CloseRequested{window}; }

}  // namespace qirt::main

namespace qirt::qa {

Task close_window(std::optional<std::uint64_t> window) {
  return window ? gui::window::close<Message>(*window) : Task::none();
}

Task screenshot_window(std::string shot, std::optional<std::uint64_t> window) {
  if (!window) return Task::none();
  // The callback owns the shot name, since it can run after this function has returned and its
  // parameter is gone.
  return gui::window::screenshot(*window).map(
      [shot = std::move(shot)](gui::Screenshot s) { return shot_message(shot, std::move(s)); });
}

Message shot_message(const std::string& shot, gui::Screenshot screenshot) {
  return msg::QaScreenshotTaken{shot, std::move(screenshot)};
}

}  // namespace qirt::qa

namespace qirt::editing {

Message paste_message(std::optional<std::string> text) { return msg::PasteText{std::move(text)}; }

}  // namespace qirt::editing
