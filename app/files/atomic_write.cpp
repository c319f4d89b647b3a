/*
 * Replaces a file by building its successor under a temporary name in the same folder, so the
 * rename stays within one folder and swaps the name in one step. Links are resolved and the old
 * file checked first; then come write, flush, mode, mark, close and rename, in that order. Until
 * the rename, a failure touches only the temporary. An injected fault is shared by all threads
 * through one atomic.
 */
#include "app/files/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace qirt::files {

namespace {

Error system_error(const std::string& what, int code) { return make_error(what + ": " + std::strerror(code)); }

// Every byte, across short writes and interruptions.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // An interrupted call wrote nothing, so the same bytes are offered again.
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// 0: no fault.
std::atomic<int> injected_fault{0};

std::string random_suffix() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string out(8, '0');
  for (char& c : out) c = digits[generator() % 36];
  return out;
}

// Opens a temporary that did not exist before in `folder`; -1 with errno set on failure.
int create_temporary(const std::filesystem::path& folder, const std::string& name, std::filesystem::path& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder / ("." + name + "." + random_suffix() + ".tmp");
    // O_EXCL refuses a name already taken, even by a link, and 0600 keeps the text private until
    // the final mode is set.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Only a name collision is worth another suffix; other errors return at once with errno intact
    // for the caller.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The mask can only be read by setting it, so a second call puts it back. A mask of 022 gives 0666
// & ~022 = 0644.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

Status check_file_writable(const std::filesystem::path& target) {
  struct stat info{};
  if (::stat(target.c_str(), &info) != 0) return {};
  if (::access(target.c_str(), W_OK) != 0) return system_error("Couldn’t write the file", errno);
  return {};
}

void inject_write_fault(std::optional<int> error_number) { injected_fault = error_number.value_or(0); }

std::filesystem::path resolve_links(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path current = path;
  // A bounded walk: a loop of links stops where it is, and the write fails there.
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(current, error); ++hops) {
    const std::filesystem::path next = std::filesystem::read_symlink(current, error);
    if (error) break;
    // A relative link counts from the folder holding it: "a/link" to "../b/x" becomes "a/../b/x".
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current;
}

Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  if (auto written = write_file_atomically_marked(target, bytes); !written) return written.error();
  return {};
}

Result<store::FileMark> write_file_atomically_marked(const std::filesystem::path& target_path, std::string_view bytes,
                                                     std::optional<unsigned> new_mode) {
  // Renaming over the unresolved path would replace the link itself and leave the file it names
  // unchanged.
  const std::filesystem::path target = resolve_links(target_path);
  std::filesystem::path folder = target.parent_path();
  // A bare name such as "notes" has no parent, yet the folder must be openable for its flush.
  if (folder.empty()) folder = ".";
  const std::string name = target.filename().string();
  if (name.empty()) return make_error("“" + target.string() + "” is not a file name");

  struct stat old{};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) return make_error("“" + name + "” is not a regular file");
  // The rename would replace a file the folder's owner may replace but this
  // user was not given to write: its owner's protection holds.
  if (existed)
    if (Status writable = check_file_writable(target); !writable) return writable.error();

  const int fault = injected_fault.load();
  if (fault != 0 && fault != ENOSPC) return system_error("Couldn’t create a file in the folder", fault);
  std::filesystem::path temporary;
  const int fd = create_temporary(folder, name, temporary);
  if (fd < 0) return system_error("Couldn’t create a file in the folder", errno);

  // The code arrives as an argument, so errno is read before close and unlink can change it.
  auto fail = [&](const std::string& what, int code) -> Error {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    return system_error(what, code);
  };
  if (fault == ENOSPC) return fail("Couldn’t write the file", fault);
  if (!write_all(fd, bytes)) return fail("Couldn’t write the file", errno);
  // The bytes must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  if (::fsync(fd) != 0) return fail("Couldn’t write the file", errno);
  // fchmod ignores the umask, so a given mode applies exactly; only new_file_mode takes the mask
  // into account.
  const mode_t mode = existed ? (old.st_mode & 07777) : new_mode ? static_cast<mode_t>(*new_mode) : new_file_mode();
  if (::fchmod(fd, mode) != 0) return fail("Couldn’t set the file’s mode", errno);
  // The file that takes the name, as it is now: renaming changes neither its identity nor its time.
  struct stat written {};
  if (::fstat(fd, &written) != 0) return fail("Couldn’t write the file", errno);
  // The descriptor is not closed a second time after a failed close, so this path does its own
  // cleanup instead of calling fail.
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return system_error("Couldn’t write the file", code);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return system_error("Couldn’t replace the file", code);
  }
  // The rename is durable only once the folder's entry is on disk.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file already has its name here, so a folder that cannot be opened does not turn the
  // result into an error.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  store::FileMark mark;
  mark.device = static_cast<std::uint64_t>(written.st_dev);
  mark.inode = static_cast<std::uint64_t>(written.st_ino);
  mark.size = static_cast<std::int64_t>(written.st_size);
  // Seconds are widened to 64 bits before multiplying: 2 s and 5 ns give 2000000005.
  mark.modified_ns = static_cast<std::int64_t>(written.st_mtim.tv_sec) * 1000000000 + written.st_mtim.tv_nsec;
  return mark;
}

}  // namespace qirt::files
