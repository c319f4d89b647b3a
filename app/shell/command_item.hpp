#pragma once
// One item of the command bar or of a menu: what `RunCommand` carries.

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>

namespace qirt {

// A command-bar action: its kind and one argument byte.
struct CommandAction {
  std::uint8_t kind = 0;
  std::uint8_t argument = 0;
  bool operator==(const CommandAction&) const = default;
};

namespace command_item {
struct Action {
  CommandAction action;
  bool operator==(const Action&) const = default;
};
struct SaveAs { bool operator==(const SaveAs&) const = default; };
// A keyboard shortcut run from a menu: its key text and whether Shift is held.
struct Shortcut {
  std::string key;
  bool shift = false;
  bool operator==(const Shortcut&) const = default;
};
struct CommandBar { bool operator==(const CommandBar&) const = default; };
struct Website { bool operator==(const Website&) const = default; };
struct CloseWindow { bool operator==(const CloseWindow&) const = default; };
}  // namespace command_item

// The kind byte is the index: 0 Action, 1 SaveAs, 2 Shortcut, 3 CommandBar,
// 4 Website, 5 CloseWindow.
struct CommandItem {
  std::variant<command_item::Action, command_item::SaveAs, command_item::Shortcut, command_item::CommandBar,
               command_item::Website, command_item::CloseWindow>
      data;
  std::uint8_t kind() const { return static_cast<std::uint8_t>(data.index()); }
  bool operator==(const CommandItem&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CommandItem& item);

}  // namespace qirt
