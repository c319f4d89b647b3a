#include "app/files/session_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

namespace qirt::files {

namespace {

std::filesystem::path lock_of(const std::filesystem::path& copy) {
  std::filesystem::path lock = copy;
  lock.replace_extension("lock");
  return lock;
}

// The locks this process holds: their descriptors stay open until it ends.
std::mutex held_guard;
std::vector<std::pair<std::filesystem::path, int>> held;

bool held_here(const std::filesystem::path& lock) {
  std::lock_guard guard(held_guard);
  for (const auto& [path, fd] : held)
    if (path == lock) return true;
  return false;
}

}  // namespace

bool hold_session_lock(const std::filesystem::path& copy) {
  const std::filesystem::path lock = lock_of(copy);
  if (held_here(lock)) return true;
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  std::lock_guard guard(held_guard);
  held.emplace_back(lock, fd);
  return true;
}

bool session_is_live(const std::filesystem::path& copy) {
  const std::filesystem::path lock = lock_of(copy);
  if (held_here(lock)) return true;
  const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // no lock file: a run from before locks, or long gone
  const bool live = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // closing releases a lock taken just now
  return live;
}

void remove_dead_temporaries(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> dead;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool stale_lock = name.starts_with("session-") && name.ends_with(".lock");
    // Ours end ".tmp"; the store's (a copy killed mid-write) hold ".qirt.saving-".
    const bool temporary =
        name.starts_with(".session-") && (name.ends_with(".tmp") || name.find(".qirt.saving-") != std::string::npos);
    if (!stale_lock && !temporary) continue;
    // ".session-S-P.qirt.….tmp" and "session-S-P.lock" both name their run's copy.
    const std::string stem = stale_lock ? name.substr(0, name.size() - 5) : name.substr(1, name.find('.', 1) - 1);
    const std::filesystem::path copy = folder / (stem + ".qirt");
    if (session_is_live(copy)) continue;
    if (stale_lock && std::filesystem::exists(copy, ec)) continue;  // its copy may still be offered
    dead.push_back(it->path());
  }
  for (const auto& path : dead) std::filesystem::remove(path, ec);
}

}  // namespace qirt::files
