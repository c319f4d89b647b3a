#pragma once
// Cutting a line of text to a length at a word boundary, for rows and cards.

#include <cstddef>
#include <string>
#include <string_view>

namespace qirt::view {

// The text when it has at most `n` characters; else its first `n`, cut again
// before the last space among them, trailing white space removed, then "…".
std::string shorten_at_word(std::string_view text, std::size_t n);

}  // namespace qirt::view
