#pragma once
// This run's recovery copy and the copies earlier runs left behind.

#include <filesystem>
#include <optional>

namespace qirt::files {

// $XDG_DATA_HOME/qirt/recovery, else ~/.local/share/qirt/recovery; none without either.
std::optional<std::filesystem::path> recovery_folder();
// "session-{unix seconds}-{pid}.qirt" in the recovery folder, which is made
// now; none when it cannot be.
std::optional<std::filesystem::path> new_session_path();
// The newest ".qirt" copy in the folder other than `exclude` and those of running instances.
std::optional<std::filesystem::path> find_leftover_session(const std::optional<std::filesystem::path>& exclude,
                                                           const std::optional<std::filesystem::path>& folder);
// Deletes the copy and its ".origin" sidecar; failures are ignored.
void remove_recovery_copy(const std::filesystem::path& path);

}  // namespace qirt::files
