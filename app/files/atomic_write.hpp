#pragma once
// Replacing a file's bytes so that a crash or a full disk leaves either the
// old file or the new one, never a mix: every byte write of the program's own
// files goes through here.

#include <filesystem>
#include <string_view>

#include "qirt/core/result.hpp"

namespace qirt::files {

// Writes `bytes` to a new temporary beside the target (a link is followed to
// the file it names first), flushes it to disk, gives it the old file's mode,
// renames it over the target and flushes the folder. On failure the temporary
// is removed and the target is left as it was; the error is the system's text.
Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// The file a path finally names once its links are followed; the path itself
// when it names nothing yet.
std::filesystem::path resolve_links(const std::filesystem::path& path);

}  // namespace qirt::files
