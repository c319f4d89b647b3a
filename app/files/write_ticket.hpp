#pragma once
// One writer per file: a snapshot of the document takes a ticket on the main
// thread, and a write commits only when no later ticket for the same path has
// committed already. A manual save thus waits for the autosave in flight and
// an older autosave that finishes last never puts older text over newer.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "app/files/write.hpp"

namespace qirt::files {

struct WriteTicket {
  std::uint64_t number = 0;
  bool operator==(const WriteTicket&) const = default;
};

// Taken on the main thread when the script is copied for a write.
WriteTicket take_write_ticket();

enum class CommitOutcome : std::uint8_t { Written = 0, Superseded = 1 };

// `write_document` under the path's lock; Superseded (nothing written) when
// a later ticket for the path committed first.
Result<CommitOutcome> commit_document(const std::filesystem::path& path, const Script& script,
                                      const std::optional<store::StoredSerial>& serial, WriteTarget target,
                                      WriteTicket ticket);

// Deletes this run's recovery copy and its sidecar once the write in flight
// is done (waiting at most a few seconds), and supersedes every ticket taken
// before, so no job still queued writes the copy back.
void retire_recovery_copy(const std::filesystem::path& copy);

}  // namespace qirt::files
