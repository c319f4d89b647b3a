/*
 * Reads a whole file through one descriptor: it is opened, checked for kind and size, then read to
 * its end. Checks and bytes therefore concern the same file even if the path is replaced
 * meanwhile.
 */
#include "app/files/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace qirt::files {

namespace {

Error system_error(int code) { return make_error(std::error_code(code, std::generic_category()).message()); }

std::string megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// Closes the descriptor on every return path. It must not be copied, or the same number would be
// closed twice.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Result<FileBytes> read_regular_file(const std::filesystem::path& path, std::size_t limit) {
  // Non-blocking, so that opening a FIFO no one writes returns at once; no
  // terminal of ours either, should the path name one.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  // errno is turned into text here, before the descriptor's destructor can change it.
  if (file.fd < 0) return system_error(errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return system_error(errno);
  if (S_ISDIR(info.st_mode)) return system_error(EISDIR);
  if (!S_ISREG(info.st_mode)) return make_error("not a regular file");
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limit)
    return make_error("the file is larger than the " + megabytes(limit) + " Qirt reads");
  FileBytes out;
  out.mark.device = static_cast<std::uint64_t>(info.st_dev);
  out.mark.inode = static_cast<std::uint64_t>(info.st_ino);
  out.mark.size = static_cast<std::int64_t>(info.st_size);
  out.mark.modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  // The file may grow while it is read: no more than the limit is taken.
  out.bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t have = 0;
  for (;;) {
    // The buffer may grow to one byte past the limit, so that a file that outgrew it can be told
    // from one that just fits. A 10-byte file fills its 10 bytes, the buffer grows to 4096, and
    // the next read returns 0 and ends the loop.
    if (have == out.bytes.size()) {
      if (out.bytes.size() >= limit + 1) break;
      out.bytes.resize(std::min(limit + 1, std::max<std::size_t>(out.bytes.size() * 2, 4096)));
    }
    const ssize_t n = ::read(file.fd, out.bytes.data() + have, out.bytes.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return system_error(errno);
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  if (have > limit) return make_error("the file is larger than the " + megabytes(limit) + " Qirt reads");
  out.bytes.resize(have);
  return out;
}

}  // namespace qirt::files
