/*
 * Finds the fonts folder by trying two places relative to the running program, then falling back
 * on a path fixed at build time.
 */
#include "app/files/assets_folder.hpp"

#include <system_error>

namespace qirt::main {

namespace {

std::optional<std::filesystem::path> executable_folder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return std::nullopt;
  return exe.parent_path();
}

}  // namespace

std::filesystem::path assets_folder_from(const std::optional<std::filesystem::path>& folder) {
  if (folder) {
    std::error_code ec;
    // The first existing folder wins; a failed check counts as absent, since the error code keeps
    // it from throwing.
    for (const char* rel : {"../share/qirt/fonts", "fonts"})
      if (std::filesystem::is_directory(*folder / rel, ec)) return *folder / rel;
  }
  return std::filesystem::path(QIRT_SOURCE_FONTS_DIR);
}

std::filesystem::path assets_folder() { return assets_folder_from(executable_folder()); }

}  // namespace qirt::main
