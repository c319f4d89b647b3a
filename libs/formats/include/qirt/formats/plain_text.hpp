#pragma once
// The plain-text manuscript (write only): a centred title page, then every
// block in fixed columns of a 60-column page; Urdu drama blocks in the compact
// drama form with the cue hanging before its speech.
//
// The namespace is `plain_text` because `qirt::text` holds the UTF-8 helpers.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/model.hpp"

namespace qirt::plain_text {

// The whole script as text; always ends with a line break. Never fails.
std::string write(const Script& script);

// Columns a text takes: one per character, none for zero-width marks and
// Arabic diacritics.
std::size_t display_width(std::string_view text);

// Words (split at white space) filled into lines of at most `width` columns;
// a longer word stands alone. An empty text gives one empty line.
std::vector<std::string> wrap(std::string_view text, std::size_t width);

// Each line of the text trimmed, wrapped at 60 and centred, "\n" after each.
void write_centered(std::string& out, std::string_view text);

}  // namespace qirt::plain_text
