#pragma once
// The keyboard shortcuts sheet: the shortcuts in four groups, each drawn as
// key caps beside its action, with this platform's names for the modifiers.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

struct ShortcutRow {
  std::string_view keys;  // ⌘ Ctrl, ⌥ Alt, ⇧ Shift; two spaces part two shortcuts
  std::string_view english, urdu;
};
struct ShortcutGroup {
  std::string_view english, urdu;
  std::vector<ShortcutRow> rows;
};
const std::vector<ShortcutGroup>& shortcut_groups();

// The stored keys with the modifiers named, in their stored order.
std::string shortcut_keys_text(std::string_view stored);
// The key caps' texts: the named keys split at double spaces, reversed in Urdu.
std::vector<std::string> shortcut_caps(std::string_view stored, bool urdu);

gui::Element view_shortcuts_sheet(bool urdu, const std::vector<std::size_t>& groups);
// The whole sheet over the window (columns by the window's width).
gui::Element shortcuts_sheet(const App& app);

}  // namespace qirt::view
