/*
 * Identifies a particular state of a file so that a later look can tell whether it changed. There
 * are two ways to get a mark: status_mark uses the file system's size and modification time, while
 * connection_mark uses SQLite's change counter, both along with device and inode. The two fill
 * different fields, so marks from different sources should not be compared with each other. A mark
 * can be stored as text and parsed back.
 */
#include "qirt/store/mark.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

namespace qirt::store {

namespace {

std::int64_t nanoseconds(const struct timespec& t) {
  // Widened to 64 bits before multiplying: 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + static_cast<std::int64_t>(t.tv_nsec);
}

FileMark from_status(const struct stat& info) {
  FileMark mark;
  mark.device = static_cast<std::uint64_t>(info.st_dev);
  mark.inode = static_cast<std::uint64_t>(info.st_ino);
  mark.size = static_cast<std::int64_t>(info.st_size);
  mark.modified_ns = nanoseconds(info.st_mtim);
  // changes keeps its initial value, since the file's header is not read here.
  return mark;
}

template <class T>
bool read_number(std::string_view piece, T& out) {
  if (piece.empty()) return false;
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), out);
  // The whole piece must be consumed, so "12x" is refused although from_chars would accept its
  // first two digits.
  return ec == std::errc() && end == piece.data() + piece.size();
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const FileMark& m) {
  return out << "FileMark{" << m.device << ":" << m.inode << ", " << m.size << " bytes, " << m.modified_ns
             << " ns, change " << m.changes << "}";
}

std::optional<FileMark> status_mark(const std::string& path) {
  struct stat info {};
  // Directories, devices and other non-regular files give no mark, just like a path that cannot be
  // examined.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return from_status(info);
}

std::string file_mark_text(const FileMark& m) {
  return std::to_string(m.device) + " " + std::to_string(m.inode) + " " + std::to_string(m.size) + " " +
         std::to_string(m.modified_ns) + " " + std::to_string(m.changes);
}

// Accepts exactly what file_mark_text writes: five numbers with single spaces. A doubled or
// leading space produces an empty piece, which read_number refuses.
std::optional<FileMark> parse_file_mark(std::string_view text) {
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    const auto space = text.find(' ');
    pieces.push_back(text.substr(0, space));
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
    if (text.empty()) return std::nullopt;  // a trailing space
  }
  FileMark m;
  if (pieces.size() != 5 || !read_number(pieces[0], m.device) || !read_number(pieces[1], m.inode) ||
      !read_number(pieces[2], m.size) || !read_number(pieces[3], m.modified_ns) || !read_number(pieces[4], m.changes))
    return std::nullopt;
  return m;
}

Result<FileMark> connection_mark(const Connection& db, const std::string& path) {
  // Size and counter are read through SQLite's own handle. Opening and closing the file separately
  // would release the POSIX locks this process holds on it.
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db.raw(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
      file->pMethods == nullptr)
    return StoreError::sqlite(SQLITE_MISUSE, "the database has no file");
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return StoreError::sqlite(0, path + ": " + std::strerror(errno));
  FileMark mark;
  mark.device = static_cast<std::uint64_t>(info.st_dev);
  mark.inode = static_cast<std::uint64_t>(info.st_ino);
  // The counter occupies bytes 24 to 27, hence the minimum of 28. A shorter file, such as an empty
  // new database, keeps the initial changes value.
  sqlite3_int64 size = 0;
  if (const int rc = file->pMethods->xFileSize(file, &size); rc != SQLITE_OK) return StoreError::sqlite(rc, sqlite3_errstr(rc));
  // The file change counter: four bytes, big-endian, at offset 24 of the header.
  if (size >= 28) {
    unsigned char counter[4] = {};
    if (const int rc = file->pMethods->xRead(file, counter, 4, 24); rc != SQLITE_OK)
      return StoreError::sqlite(rc, sqlite3_errstr(rc));
    // Each byte is widened before shifting; bytes 0, 0, 1, 2 give 258.
    mark.changes = (std::uint32_t{counter[0]} << 24) | (std::uint32_t{counter[1]} << 16) |
                   (std::uint32_t{counter[2]} << 8) | std::uint32_t{counter[3]};
  }
  return mark;
}

Result<std::optional<FileMark>> document_mark(const std::string& path) {
  using Found = std::optional<FileMark>;
  struct stat info {};
  // A path that cannot be examined is a normal answer of none, while failures after this point are
  // errors.
  if (::stat(path.c_str(), &info) != 0) return Found{};
  STORE_TRY_ASSIGN(Connection db, open_script(path));
  return in_read_transaction(db, [&]() -> Result<Found> {
    // The first read takes the shared lock (and rolls back a crashed writer's journal).
    STORE_TRY(exec(db, "SELECT count(*) FROM sqlite_master"));
    STORE_TRY_ASSIGN(const FileMark mark, connection_mark(db, path));
    return Found(mark);
  });
}

}  // namespace qirt::store
