#pragma once
// The "This script" half of the settings panel: what the open script stores
// about its page, languages, Urdu setting, scenes and revisions.

#include <cstdint>
#include <string>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// "Blue revision" / "نیلی ترمیم" style name of revision level `level`.
std::string revision_level_name(std::uint8_t level, bool urdu);
// The next revision's button: "Start Pink revision"; level 255 names itself again.
std::string start_revision_label(std::uint8_t level, bool urdu);
gui::Element script_settings_column(const App& app);

}  // namespace qirt::view
