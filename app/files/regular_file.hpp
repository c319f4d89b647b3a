#pragma once
// Reading a file the program did not write itself (a script, the
// preferences, a sidecar) only when it is a plain file of a bounded size:
// a FIFO, a device or a link to one never blocks the reader nor streams
// without end, and a huge file is refused before it is read.

#include <cstddef>
#include <filesystem>
#include <string>

#include "qirt/core/result.hpp"
#include "qirt/store/mark.hpp"

namespace qirt::files {

struct FileBytes {
  std::string bytes;
  store::FileMark mark;  // the file that was read, as it was when it was opened
};

// The whole file when it is a regular file of at most `limit` bytes (links
// followed); else the error the writer is shown.
Result<FileBytes> read_regular_file(const std::filesystem::path& path, std::size_t limit);

// The largest script file of a text kind (Fountain, Final Draft, InPage, plain text) that is read.
inline constexpr std::size_t script_file_limit = std::size_t{64} << 20;

}  // namespace qirt::files
