#include "app/files/write_ticket.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/files/recovery.hpp"

namespace qirt::files {

namespace {

struct PathLock {
  std::timed_mutex writing;
  std::uint64_t last_committed = 0;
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

Result<CommitOutcome> commit_document(const std::filesystem::path& path, const Script& script,
                                      const std::optional<store::StoredSerial>& serial, WriteTarget target,
                                      WriteTicket ticket) {
  const std::shared_ptr<PathLock> lock = lock_for(path);
  std::lock_guard guard(lock->writing);
  if (ticket.number < lock->last_committed) return CommitOutcome::Superseded;
  const Status written = write_document(path, script, serial, target);
  if (!written) return written.error();
  lock->last_committed = ticket.number;
  return CommitOutcome::Written;
}

void retire_recovery_copy(const std::filesystem::path& copy) {
  const std::shared_ptr<PathLock> lock = lock_for(copy);
  const bool locked = lock->writing.try_lock_for(std::chrono::seconds(5));
  lock->last_committed = std::max(lock->last_committed, take_write_ticket().number);
  remove_recovery_copy(copy);
  if (locked) lock->writing.unlock();
}

}  // namespace qirt::files
