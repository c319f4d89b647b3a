#include "app/files/session_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

bool names_something(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Nobody holds the lock file at `path` (taking it exclusively succeeds).
bool unheld(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// "session-S-P" of every name the folder keeps for a run, else empty.
std::string run_of(const std::string& name) {
  for (const char* end : {".lock", ".origin", ".qirt-journal"})
    if (name.starts_with("session-") && name.ends_with(end)) return name.substr(0, name.size() - std::strlen(end));
  return {};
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
    // Files no window holds open any more.
    if (name.starts_with("open-") && name.ends_with(".lock")) {
      if (unheld(it->path())) dead.push_back(it->path());
      continue;
    }
    // Ours end ".tmp"; the store's (a copy killed mid-write) hold ".qirt.saving-".
    const bool temporary =
        name.starts_with(".session-") && (name.ends_with(".tmp") || name.find(".qirt.saving-") != std::string::npos);
    const std::string run = temporary ? name.substr(1, name.find('.', 1) - 1) : run_of(name);
    if (run.empty()) continue;
    const std::filesystem::path copy = folder / (run + ".qirt");
    if (session_is_live(copy)) continue;
    // A lock, a sidecar or a journal stays while its copy may still be
    // offered (a journal beside its copy is rolled back when it is opened).
    if (!temporary && names_something(copy)) continue;
    dead.push_back(it->path());
  }
  for (const auto& path : dead) std::filesystem::remove(path, ec);
}

OpenFileHold hold_open_file(const std::filesystem::path& folder, const store::FileMark& mark) {
  OpenFileHold hold;
  hold.lock = folder / ("open-" + std::to_string(mark.device) + "-" + std::to_string(mark.inode) + ".lock");
  const int fd = ::open(hold.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return hold;
  // Alone when it can be taken exclusively; then it is kept shared, as every holder keeps it.
  hold.elsewhere = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  // Another window taking it exclusively for a moment (to look) makes a shared lock wait: a few tries.
  bool shared = false;
  for (int attempt = 0; attempt < 20 && !shared; ++attempt) {
    shared = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    if (!shared) ::usleep(1000);
  }
  if (!shared) {
    ::close(fd);
    return hold;
  }
  hold.descriptor = fd;
  return hold;
}

void release_open_file(const OpenFileHold& hold) {
  if (hold.descriptor < 0) return;
  // The last holder takes the lock file away.
  if (::flock(hold.descriptor, LOCK_EX | LOCK_NB) == 0) ::unlink(hold.lock.c_str());
  ::close(hold.descriptor);
}

}  // namespace qirt::files
