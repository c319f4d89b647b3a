#pragma once
// Fountain, the plain-text screenplay mark-up: the reader, which never fails,
// and the writer, whose output reads back through the reader.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qirt/core/model.hpp"

namespace qirt::fountain {

// The whole text to a script: title page, blocks with their kinds, emphasis,
// dual cues, scene numbers, page breaks and the notes of scene headings.
// Whatever the text, a script comes back.
Script parse(std::string_view text);

// Text with "**bold**", "*italic*" and "_underline_" mark-up to the plain text
// and its marks, in the order they close; "\*" and "\_" are literal.
std::pair<std::string, std::vector<Mark>> parse_emphasis(std::string_view text);

// "INT. HALL - DAY #12A#" to "INT. HALL - DAY" and "12A"; a text without a
// valid number comes back unchanged.
std::pair<std::string, std::optional<std::string>> split_scene_number(std::string_view text);

// "Title: Dawn" to its key and value (the value as written, untrimmed).
std::optional<std::pair<std::string, std::string>> title_key_value(std::string_view line);

// At least one capital A to Z, no lower-case letter and no letter outside ASCII.
bool is_all_caps(std::string_view text);

// The script as Fountain text, with forcing characters wherever the reader
// would take a line for something else.
std::string write(const Script& script);

// The text with Fountain mark-up for its marks, "*" and "_" escaped.
std::string emphasis_markup(std::string_view text, const std::vector<Mark>& marks);

}  // namespace qirt::fountain
