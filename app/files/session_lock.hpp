#pragma once
// Each running program holds an exclusive lock on "session-….lock" beside its
// recovery copy for as long as it runs, so another instance can tell a copy
// that is still being written from one a crashed run left behind. A window
// also holds a shared lock on "open-{device}-{inode}.lock" while a document
// file is open in it, so another window opening the same file can be told.

#include <filesystem>

#include "qirt/store/mark.hpp"

namespace qirt::files {

// Takes this run's lock for `copy` (kept until the process ends); false when it cannot.
bool hold_session_lock(const std::filesystem::path& copy);
// True while another running process holds the lock of `copy`.
bool session_is_live(const std::filesystem::path& copy);
// Removes what runs no longer alive left in the recovery folder: their
// temporaries, locks without a copy, sidecars whose copy is gone, journals
// without their database and locks of files no window holds open.
void remove_dead_temporaries(const std::filesystem::path& folder);

// Marks the file `mark` names as open in this window, in the lock folder:
// `descriptor` holds it until released; `elsewhere` when another window
// (of this program or another) held it already.
struct OpenFileHold {
  std::filesystem::path lock;
  int descriptor = -1;  // -1: not held
  bool elsewhere = false;
  bool operator==(const OpenFileHold&) const = default;
};
OpenFileHold hold_open_file(const std::filesystem::path& folder, const store::FileMark& mark);
// Gives a hold up; its lock file goes when no one else holds it.
void release_open_file(const OpenFileHold& hold);

}  // namespace qirt::files
