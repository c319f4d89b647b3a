#pragma once
// The versions panel: opening it with the open episode's versions, and
// renaming a version in place.

#include <cstdint>
#include <string>

#include "app/state/app.hpp"

namespace qirt::versions {

// Opens the panel with the versions of the open episode; a listing that fails is a toast.
Task open_versions_panel(App& app);
// Puts the version's name into the panel's edit field, selected.
Task start_rename_version(App& app, std::int64_t id);
void edit_version_name(App& app, std::string text);
// Stores the edited name (trimmed, control characters dropped); a blank one changes nothing.
Task rename_version(App& app);
// Whether the file or its folder may not be written: the panel then offers no changes.
bool versions_read_only(const std::filesystem::path& path);

}  // namespace qirt::versions
