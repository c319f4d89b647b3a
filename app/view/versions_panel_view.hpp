#pragma once
// The versions panel: the saved versions of the open document grouped by
// local day, each with its time, age and change in length, and the buttons
// that compare, restore, rename or delete it; for a file that is not a
// ".qirt" document, why there are none and how to start keeping them.

#include <cstdint>
#include <string>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// "Versions", and in a serial of several episodes the open episode after the separator.
std::string versions_title(const App& app);
// The caption of the local day a version was saved on, against `now` (Unix seconds).
std::string version_day_caption(bool urdu, std::int64_t created, std::int64_t now);
// Time of day, age and, when the version knows its word count, the change since.
std::string version_details(bool urdu, const store::VersionInfo& version, std::uint64_t current_words,
                            std::int64_t now);
gui::Element view_versions_panel(const App& app);

}  // namespace qirt::view
