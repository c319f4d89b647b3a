#include "app/files/write_ticket.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/files/document_file.hpp"
#include "app/files/recovery.hpp"

namespace qirt::files {

namespace {

struct PathLock {
  std::mutex writing;  // one write of the file at a time
  // Guarded by `state`: the tickets that may no longer write, and the write in flight.
  std::mutex state;
  std::uint64_t last_committed = 0;
  std::uint64_t retired = 0;  // the ticket of the last retirement, 0 for none
  bool in_flight = false;
  // What the last write of a document-store file left there, for the next
  // write to change only what differs from it.
  std::optional<store::SavedFile> last_save;
};

std::atomic<std::uint64_t> next_ticket{1};
std::mutex table_lock;
std::map<std::string, std::shared_ptr<PathLock>> locks;

std::shared_ptr<PathLock> lock_for(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path key = std::filesystem::weakly_canonical(path, error);
  if (error) key = path.lexically_normal();
  std::lock_guard guard(table_lock);
  auto& slot = locks[key.string()];
  if (!slot) slot = std::make_shared<PathLock>();
  return slot;
}

}  // namespace

WriteTicket take_write_ticket() { return WriteTicket{next_ticket.fetch_add(1)}; }

Result<CommitOutcome> commit_document(const std::filesystem::path& path, std::shared_ptr<const Script> script,
                                      const std::optional<store::StoredSerial>& serial, WriteTarget target,
                                      WriteTicket ticket, const CommitGuard& guard) {
  const std::shared_ptr<PathLock> lock = lock_for(path);
  std::lock_guard writing(lock->writing);
  WriteChecks checks;
  {
    std::lock_guard state(lock->state);
    if (ticket.number < lock->last_committed) return CommitOutcome::Superseded;
    lock->in_flight = true;
    checks.last_save = lock->last_save;
  }
  if (guard.first) guard.first();
  if (guard.known && target == WriteTarget::OwnFile && !guard.unchecked) checks.expected = guard.known->mark();
  checks.keep = guard.keep;
  const Result<Written> written = write_document(path, *script, serial, target, checks);
  if (written && written->mark && guard.then) guard.then();
  // Only a write that went through says what the file holds now.
  std::optional<store::SavedFile> saved;
  if (written && written->mark && is_store_file(path))
    saved = store::saved_file(path.string(), *written->mark, std::move(script));
  std::lock_guard state(lock->state);
  lock->in_flight = false;
  lock->last_save = std::move(saved);
  // Retired while it was written: what it wrote is no longer wanted.
  if (lock->retired > ticket.number) {
    lock->last_save.reset();
    remove_recovery_copy(path);
    return CommitOutcome::Superseded;
  }
  if (!written) return written.error();
  if (written->changed_elsewhere) return CommitOutcome::ChangedElsewhere;
  if (guard.known) guard.known->set_mark(written->mark);
  lock->last_committed = std::max(lock->last_committed, ticket.number);
  return CommitOutcome::Written;
}

void keep_known_across(const std::filesystem::path& path, KnownFile& known, const std::function<void()>& write) {
  const std::shared_ptr<PathLock> lock = lock_for(path);
  std::lock_guard writing(lock->writing);
  const auto before = known.mark();
  const bool unchanged = before && current_mark(path) == before;
  write();
  if (unchanged) known.set_mark(current_mark(path));
}

void retire_recovery_copy(const std::filesystem::path& copy) {
  const std::shared_ptr<PathLock> lock = lock_for(copy);
  std::lock_guard state(lock->state);
  const std::uint64_t now = take_write_ticket().number;
  lock->retired = now;
  lock->last_committed = std::max(lock->last_committed, now);
  lock->last_save.reset();
  // A write in flight deletes the copy itself when it ends.
  if (!lock->in_flight) remove_recovery_copy(copy);
}

}  // namespace qirt::files
