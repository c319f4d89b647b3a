#pragma once
// What a file on disk was when this program last read or wrote it: which
// file (device and inode) and, for a document file, the database's own
// change counter, which every write transaction raises; for a file of
// another kind its size and modification time instead. Equal marks: the same
// file, unchanged since. (A document's time is left out: copying its own
// bytes back over it changes the time, not the text.)

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "qirt/store/connection.hpp"

namespace qirt::store {

struct FileMark {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;         // 0 for a document file
  std::int64_t modified_ns = 0;  // 0 for a document file
  std::uint32_t changes = 0;     // the database header's change counter; 0 for a file of another kind
  bool operator==(const FileMark&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FileMark& mark);

// The mark of the regular file at `path` (a link is followed) from its status
// alone, with no change counter; none when no regular file is there.
std::optional<FileMark> status_mark(const std::string& path);

// One line of decimal numbers, and its strict reader.
std::string file_mark_text(const FileMark& mark);
std::optional<FileMark> parse_file_mark(std::string_view text);

// The mark of a document file as one committed state of it: none when
// nothing is at the path; an error when it is no script.
Result<std::optional<FileMark>> document_mark(const std::string& path);

// The mark of the database `db` holds open at `path`, read through the
// engine's own handle of the file while a transaction holds its lock.
// (Opening the file again and closing it would drop the engine's locks.)
Result<FileMark> connection_mark(const Connection& db, const std::string& path);

}  // namespace qirt::store
