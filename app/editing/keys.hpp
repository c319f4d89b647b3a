#pragma once
// The key handler: each key goes through a fixed row of stages, and the first
// stage that takes it ends the handling. Shortcuts hand back the message a
// button would send, which the dispatch handles at once, so a shortcut and its
// button behave alike.

#include <optional>
#include <string>

#include "app/state/app.hpp"
#include "qirt/gui/event.hpp"

namespace qirt::editing {

struct KeyInput {
  gui::Key key;
  gui::Modifiers modifiers;
  std::optional<std::string> text;
  bool operator==(const KeyInput&) const = default;
};

Reply handle_key(App& app, const KeyInput& input);

// Whether the key is one of the window's Ctrl shortcuts (Ctrl+S, Ctrl+Shift+U, ...).
bool is_ctrl_shortcut(const KeyInput& k);

// What a key does on the index-card board.
enum class BoardMotion : std::uint8_t { Previous, Next, RowUp, RowDown, First, Last, Open, Close, Nothing, NoMotion };
BoardMotion key_to_motion(const gui::Key& key, gui::Modifiers modifiers, bool urdu_interface);

// The text unchanged, or none when absent or holding a control character.
std::optional<std::string> printable_key_text(const std::optional<std::string>& text);

// Page Up and Page Down: the caret a view's height on, the view following.
Task move_caret_by_page(App& app, bool down, bool extend);

}  // namespace qirt::editing
