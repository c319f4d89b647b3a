#pragma once
// Whether a path names the open document's own file (links followed, same inode).

#include <filesystem>
#include <optional>

namespace qirt::files {

bool same_open_file(const std::optional<std::filesystem::path>& open, const std::filesystem::path& path);

}  // namespace qirt::files
