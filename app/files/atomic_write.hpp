#pragma once
// Replacing a file's bytes so that a crash or a full disk leaves either the
// old file or the new one, never a mix: every byte write of the program's own
// files goes through here.

#include <filesystem>
#include <optional>
#include <string_view>

#include "qirt/core/result.hpp"
#include "qirt/store/mark.hpp"

namespace qirt::files {

// Writes `bytes` to a new temporary beside the target (a link is followed to
// the file it names first), flushes it to disk, gives it the old file's mode,
// renames it over the target and flushes the folder. On failure the temporary
// is removed and the target is left as it was; the error is the system's text.
Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes);
// The same, giving the mark of the file it put in place. A new file gets
// `new_mode` when one is given, else the mode the umask leaves.
Result<store::FileMark> write_file_atomically_marked(const std::filesystem::path& target, std::string_view bytes,
                                                     std::optional<unsigned> new_mode = std::nullopt);

// An existing file this user may not write (marked read-only, or another
// user's) is refused rather than replaced by a rename beside it; a path that
// names nothing yet passes. The error is the system's text.
Status check_file_writable(const std::filesystem::path& target);

// For tests of the failure paths: while set, every write here fails as the
// system would with that error: ENOSPC (a full disk) once the temporary is
// made, any other (EACCES, EROFS: a folder that cannot be written) before.
// None writes again.
void inject_write_fault(std::optional<int> error_number);

// The file a path finally names once its links are followed; the path itself
// when it names nothing yet.
std::filesystem::path resolve_links(const std::filesystem::path& path);

}  // namespace qirt::files
