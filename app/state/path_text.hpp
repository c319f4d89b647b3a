#pragma once

#include <filesystem>
#include <string>

namespace qirt::main {

// A path as text; what is not valid UTF-8 becomes U+FFFD.
std::string path_text(const std::filesystem::path& path);

}  // namespace qirt::main
