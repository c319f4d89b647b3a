#pragma once
// Each running program holds an exclusive lock on "session-….lock" beside its
// recovery copy for as long as it runs, so another instance can tell a copy
// that is still being written from one a crashed run left behind.

#include <filesystem>

namespace qirt::files {

// Takes this run's lock for `copy` (kept until the process ends); false when it cannot.
bool hold_session_lock(const std::filesystem::path& copy);
// True while another running process holds the lock of `copy`.
bool session_is_live(const std::filesystem::path& copy);
// Removes the temporaries that runs no longer alive left in the recovery folder.
void remove_dead_temporaries(const std::filesystem::path& folder);

}  // namespace qirt::files
