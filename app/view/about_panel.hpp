#pragma once
// The About panel: the program, its version and the update check, the daily
// check switch, the maker and the font credits.

#include <optional>
#include <string>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// What the version line shows beside the version for the update check's state.
struct VersionLine {
  std::optional<std::string> status;
  std::uint8_t status_slot = 10;  // palette slot of the status text
  std::optional<std::pair<std::string, Message>> button;
  bool primary = false;  // the found-release button stands out
  bool operator==(const VersionLine&) const = default;
};
VersionLine version_line(const App& app);

gui::Element view_about_panel(const App& app);

}  // namespace qirt::view
