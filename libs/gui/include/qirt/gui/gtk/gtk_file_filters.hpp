#pragma once
// How the GTK host's file dialogs use their filters: "*.ext" patterns match
// the suffix in any case, and a save answered with a bare name takes the
// extension of the filter shown. Plain values in, so it can be tested
// without a display.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "qirt/gui/platform.hpp"

namespace qirt::gui::gtk_file_filters {

// "qirt" for "*.qirt"; none for any other glob ("*", "*.tar.*", "notes.txt").
std::optional<std::string> suffix_of(const std::string& pattern);

// The answer of a save dialog: a name typed without an extension takes the
// first suffix of the filter named `chosen`; anything else stays as typed.
std::filesystem::path complete_save_path(std::filesystem::path path, const std::optional<std::string>& chosen,
                                         const std::vector<FileFilter>& filters);

}  // namespace qirt::gui::gtk_file_filters
