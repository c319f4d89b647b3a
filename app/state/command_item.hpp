#pragma once
// One item of the command bar or of a menu: what `RunCommand` carries.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

namespace qirt {

// A command-bar action: its kind (0 to 71) and the data some kinds need.
struct CommandAction {
  std::uint8_t kind = 0;
  std::uint8_t argument = 0;  // a choice or an on/off value
  std::uint8_t bold = 0, italic = 0, underline = 0;
  std::uint32_t page = 0;
  std::uint64_t number = 0;  // an episode, a step, a bookmark direction, a scene
  std::optional<std::uint32_t> minutes;  // a sprint's length
  std::uint64_t recent = 0;              // an index into the recent-files list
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
