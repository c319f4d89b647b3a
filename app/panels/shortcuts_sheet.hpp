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
  std::string_view keys;  // written with ⌘ for Ctrl; two spaces part two shortcuts
  std::string_view english, urdu;
};
struct ShortcutGroup {
  std::string_view english, urdu;
  std::vector<ShortcutRow> rows;
};
const std::vector<ShortcutGroup>& shortcut_groups();

// The key caps' texts in reading order: the keys as this platform names
// them (`ui::shortcut_label`), split at double spaces.
std::vector<std::string> shortcut_caps(std::string_view stored);

// The sheet's columns by the window's width (the groups of each column, the
// space between columns, the sheet's width): two below 1120 px; four from
// 1300 px, where three would stack two groups of eight rows in one column,
// taller than a window 880 px high leaves the sheet (its Urdu rows above
// all), so that a row is cut off; else three.
struct SheetColumns {
  std::vector<std::vector<std::size_t>> groups;
  float spacing = 36, width = 1000;
};
SheetColumns shortcut_sheet_columns(const std::optional<WindowSize>& window);

gui::Element view_shortcuts_sheet(bool urdu, const std::vector<std::size_t>& groups);
// The whole sheet over the window (columns by the window's width).
gui::Element shortcuts_sheet(const App& app);

}  // namespace qirt::view
