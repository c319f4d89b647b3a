/*
 * Turns patterns such as *.txt into plain suffixes, and uses them to complete a typed save name
 * that has no extension.
 */
#include "qirt/gui/gtk/gtk_file_filters.hpp"

namespace qirt::gui::gtk_file_filters {

std::optional<std::string> suffix_of(const std::string& pattern) {
  // A bare "*." would leave an empty suffix.
  if (!pattern.starts_with("*.") || pattern.size() < 3) return std::nullopt;
  std::string rest = pattern.substr(2);
  if (rest.find_first_of("*?[]") != std::string::npos) return std::nullopt;
  return rest;
}

std::filesystem::path complete_save_path(std::filesystem::path path, const std::optional<std::string>& chosen,
                                         const std::vector<FileFilter>& filters) {
  if (!chosen || path.has_extension()) return path;
  for (const FileFilter& f : filters) {
    if (f.name != *chosen || f.patterns.empty()) continue;
    // Only the first pattern counts; if it has no plain suffix, the name stays.
    if (auto suffix = suffix_of(f.patterns.front())) path += "." + *suffix;
    break;
  }
  return path;
}

}  // namespace qirt::gui::gtk_file_filters
