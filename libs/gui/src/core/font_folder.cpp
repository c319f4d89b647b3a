/*
 * Gives a run its own temporary folder for font files and clears away folders left by runs that
 * ended without doing so. A held file lock marks a folder as in use: create() takes it, the object
 * keeps it for its lifetime, and the sweep removes only folders whose lock it can take itself.
 */
#include "qirt/gui/font_folder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace qirt::gui {
namespace {

constexpr std::string_view kPrefix = "qirt-fonts-";
constexpr const char* kLock = ".lock";

}  // namespace

Result<FontFolder> FontFolder::create(const std::filesystem::path& parent) {
  std::string pattern = (parent / (std::string(kPrefix) + "XXXXXX")).string();
  // mkdtemp writes the chosen name over the X's in place, so `pattern` is the folder's path
  // afterwards.
  if (!mkdtemp(pattern.data())) return Error{"no private folder for font files: " + std::string(std::strerror(errno))};
  std::filesystem::path folder = pattern;
  // The lock is taken under another name and then renamed into place, so a
  // sweep never finds the lock file before it is held.
  const std::filesystem::path pending = folder / ".lock-pending";
  // Close-on-exec keeps a started program from inheriting the descriptor and holding the lock
  // after this run ends.
  const int fd = open(pending.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 || rename(pending.c_str(), (folder / kLock).c_str()) != 0) {
    // Copied first, as close() and the removal may change errno.
    const std::string why = std::strerror(errno);
    if (fd >= 0) close(fd);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return Error{"the private font folder could not be locked: " + why};
  }
  return FontFolder(std::move(folder), fd);
}

FontFolder::FontFolder(FontFolder&& other) noexcept : path_(std::move(other.path_)), lock_(other.lock_) {
  other.path_.clear();
  // An empty path and -1 make release() do nothing on the moved-from object.
  other.lock_ = -1;
}

FontFolder& FontFolder::operator=(FontFolder&& other) noexcept {
  if (this != &other) {
    release();
    path_ = std::move(other.path_);
    lock_ = other.lock_;
    other.path_.clear();
    other.lock_ = -1;
  }
  return *this;
}

FontFolder::~FontFolder() { release(); }

void FontFolder::release() {
  // The folder goes before the lock is let go, so no sweep takes it for abandoned halfway through.
  if (!path_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
  }
  if (lock_ >= 0) close(lock_);
  lock_ = -1;
}

std::size_t sweep_abandoned_font_folders(const std::filesystem::path& parent) {
  std::size_t removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path folder = it->path();
    if (!folder.filename().string().starts_with(kPrefix)) continue;
    struct stat st {};
    // lstat does not follow links, so a link with a matching name is skipped, as are other users'
    // folders.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) continue;
    const int fd = open((folder / kLock).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    // No lock file may mean a folder still being set up by create(), so it is left alone.
    if (fd < 0) continue;
    // A free lock means the run that made the folder has ended.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code gone;
      if (std::filesystem::remove_all(folder, gone) > 0 && !gone) ++removed;
    }
    close(fd);
  }
  return removed;
}

}  // namespace qirt::gui
