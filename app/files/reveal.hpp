#pragma once
// Handing a file to the desktop: showing it in the file manager, or opening
// it in its default program. Both go through GIO, never through a shell.

#include <filesystem>

#include "qirt/base/result.hpp"

namespace qirt::files {

// Asks the file manager to show the file selected in its folder; when no file
// manager answers, opens the folder itself.
void reveal_in_explorer(const std::filesystem::path& path);
// Opens the file in the desktop's default program for its type.
Status open_with_default_program(const std::filesystem::path& path);

}  // namespace qirt::files
