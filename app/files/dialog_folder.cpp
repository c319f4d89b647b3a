/*
 * Gives file dialogs the open script's folder as an absolute path, or none when the path has no
 * parent or the folder is gone.
 */
#include "app/files/dialog_folder.hpp"

#include "app/state/app.hpp"

namespace qirt::files {

std::optional<std::filesystem::path> dialog_folder(const App& app) {
  if (!app.path || !app.path->has_parent_path()) return std::nullopt;
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(app.path->parent_path(), error);
  if (error || !std::filesystem::is_directory(folder, error)) return std::nullopt;
  return folder;
}

}  // namespace qirt::files
