#pragma once
// This run's recovery copy and the copies earlier runs left behind.

#include <filesystem>
#include <optional>

namespace qirt::files {

// $XDG_DATA_HOME/qirt/recovery, else ~/.local/share/qirt/recovery; none without either.
std::optional<std::filesystem::path> recovery_folder();
// "session-{unix seconds}-{pid}.qirt" in the recovery folder, which is made
// now (private to the writer); none when it cannot be.
std::optional<std::filesystem::path> new_session_path();
// The newest ".qirt" copy in the folder other than `exclude` and those of
// running instances; only regular files count (a FIFO or a link is no copy).
std::optional<std::filesystem::path> find_leftover_session(const std::optional<std::filesystem::path>& exclude,
                                                           const std::optional<std::filesystem::path>& folder);
// Deletes the copy and its ".origin" sidecar; failures are ignored.
void remove_recovery_copy(const std::filesystem::path& path);
// Moves a copy that would not load, with its sidecar, into the folder's
// "refused" folder: kept for whoever wants to look, never offered again.
void set_aside_recovery_copy(const std::filesystem::path& path);
// Unsaved scripts are the writer's alone: the folder 0700, what is in it 0600.
void make_private(const std::filesystem::path& path, bool folder = false);

}  // namespace qirt::files
