#pragma once
// Save and Save As: writing the open script in place when its kind allows,
// else asking for a path, and what a successful or failed save changes.

#include <filesystem>
#include <optional>

#include "app/state/app.hpp"
#include "app/state/pending_action.hpp"

namespace qirt::files {

// A serial with an episode besides the open one.
bool serial_has_several_episodes(const App& app);

// The open document's path when Save may overwrite it, else none.
std::optional<std::filesystem::path> savable_path(const App& app);

// Save: in place when possible, else the Save As dialog.
Task save(App& app);

// The Save As dialog; its answer arrives as SaveAsPathChosen carrying `then`.
Task open_save_as_dialog(const App& app, std::optional<PendingAction> then);

// The Save As answer: none does nothing; a path without an extension gets
// one; after a successful save the pending action runs.
Task save_as_chosen(App& app, const std::optional<std::filesystem::path>& path, std::optional<PendingAction> then);

// The versions toast's "Save as .qirt…": Save As, then a named version in the new file.
Task save_as_to_keep_versions(App& app);

// Whether a save in place first checks the file is still the one this
// window last read or wrote, or writes over it (the writer said so).
enum class SaveCheck : std::uint8_t { Checked = 0, WriteOver = 1 };

// Writes the open script to `path`; true when it was written. Shows the toast
// either way; a file changed elsewhere keeps the text in the recovery copy
// and asks the writer instead.
bool save_to_path(App& app, const std::filesystem::path& path, SaveCheck check = SaveCheck::Checked);

}  // namespace qirt::files
