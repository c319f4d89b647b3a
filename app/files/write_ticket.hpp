#pragma once
// One writer per file: a snapshot of the document takes a ticket on the main
// thread, and a write commits only when no later ticket for the same path has
// committed already. A manual save thus waits for the autosave in flight and
// an older autosave that finishes last never puts older text over newer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/state/known_file.hpp"
#include "app/files/write.hpp"

namespace qirt::files {

struct WriteTicket {
  std::uint64_t number = 0;
  bool operator==(const WriteTicket&) const = default;
};

// Taken on the main thread when the script is copied for a write.
WriteTicket take_write_ticket();

enum class CommitOutcome : std::uint8_t { Written = 0, Superseded = 1, ChangedElsewhere = 2 };

// What a commit checks and keeps besides the text.
struct CommitGuard {
  // The window's file: an in-place write first checks the file is still the
  // one it knows (else ChangedElsewhere, nothing written) and leaves it the
  // mark of what it wrote. None for a file the window does not know.
  std::shared_ptr<KnownFile> known;
  // Write over whatever is there, unchecked: the writer said so.
  bool unchecked = false;
  // A version of the text the write replaces, kept in the same transaction (".qirt" only).
  std::optional<store::KeptVersion> keep;
  // Done under the path's lock just before the write, when it is not
  // superseded: a recovery copy's sidecar, so a retired copy leaves none.
  std::function<void()> first;
  // Done under the path's lock just after a write that went through.
  std::function<void()> then;
};

// `write_document` under the path's lock; Superseded (nothing written) when
// a later ticket for the path committed first or the path was retired. The
// script is kept as what the file holds, so the next write of the path
// changes only what differs from it.
Result<CommitOutcome> commit_document(const std::filesystem::path& path, std::shared_ptr<const Script> script,
                                      const std::optional<store::StoredSerial>& serial, WriteTarget target,
                                      WriteTicket ticket, const CommitGuard& guard = {});

// Runs `write` under the path's lock, as one of the window's own writes
// that leave its text alone (a version added, renamed or deleted): when the
// file was still the one `known` names, it is the known one afterwards too.
void keep_known_across(const std::filesystem::path& path, KnownFile& known, const std::function<void()>& write);

// Deletes this run's recovery copy and its sidecar at once, and supersedes
// every ticket taken before, so no job still queued writes the copy back; a
// write of the copy in flight deletes what it wrote when it ends.
void retire_recovery_copy(const std::filesystem::path& copy);

}  // namespace qirt::files
