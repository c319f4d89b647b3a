#pragma once
// A path as one line of UTF-8 text that gives back the very same bytes: "%",
// control characters and bytes that are not UTF-8 are written as "%XX".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qirt::files {

std::string escape_path(const std::filesystem::path& path);
// A path as the writer reads it: unchanged when it is UTF-8 text, else escaped
// as above, so a name that is not text still shows every byte it has.
std::string shown_path(const std::filesystem::path& path);
// None when a "%" is not followed by two hex digits.
std::optional<std::filesystem::path> unescape_path(std::string_view text);

}  // namespace qirt::files
