#pragma once
// Where the program's fonts are: installed beside the executable, or the
// source tree's when it runs from a build folder.

#include <filesystem>
#include <optional>

namespace qirt::main {

// Beside the executable: "../share/qirt/fonts", then "fonts"; else the source tree's fonts.
std::filesystem::path assets_folder();
std::filesystem::path assets_folder_from(const std::optional<std::filesystem::path>& executable_folder);

}  // namespace qirt::main
