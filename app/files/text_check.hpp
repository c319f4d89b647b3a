#pragma once
// Whether a file's bytes are text at all, before they are read as Fountain or
// plain text: a picture or a database given a script's name would otherwise
// open as pages of replacement characters.

#include <string_view>

namespace qirt::files {

// False when the bytes are plainly not text: many NUL bytes (binary data, or
// text in UTF-16), or mostly bytes that are neither UTF-8 nor the controls
// text uses. A stray odd byte in a script is still text.
bool looks_like_text(std::string_view bytes);

// The reason the opening toast gives for such a file.
inline constexpr std::string_view not_text_reason =
    "it isn’t a text file (a Fountain or plain-text script is read as UTF-8 text)";

}  // namespace qirt::files
