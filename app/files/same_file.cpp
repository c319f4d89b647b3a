/*
 * Compares two paths by the file they lead to; an error, such as a missing file, counts as
 * different.
 */
#include "app/files/same_file.hpp"

#include "app/files/atomic_write.hpp"

namespace qirt::files {

bool same_open_file(const std::optional<std::filesystem::path>& open, const std::filesystem::path& path) {
  if (!open) return false;
  std::error_code error;
  return std::filesystem::equivalent(resolve_links(*open), resolve_links(path), error) && !error;
}

}  // namespace qirt::files
