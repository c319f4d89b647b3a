#pragma once
// UTF-8 text helpers shared by every library. Offsets are byte offsets; the
// Unicode properties come from ICU, never from ASCII tables.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/base/utf8.hpp"  // append, encode

namespace qirt::text {

// The character starting at byte `at`, and moves `at` past it. A malformed
// sequence reads as U+FFFD and moves one byte, so decoding always advances.
char32_t decode(std::string_view s, std::size_t& at);
// The character ending just before byte `at`, and moves `at` to its start.
char32_t decode_before(std::string_view s, std::size_t& at);

bool is_valid_utf8(std::string_view s);
// The text with every malformed byte replaced by U+FFFD (as `decode` reads it).
std::string to_valid_utf8(std::string_view s);
// Text read from outside (a file, a stored document) as a script holds it:
// valid UTF-8 in which every malformed byte and every NUL is U+FFFD. A NUL is
// no character of a script, and every C interface the text reaches stops at it.
std::string to_script_text(std::string_view s);
// The text without one leading byte-order mark (U+FEFF), which files and
// clipboards put in front of the text but is not part of it.
std::string_view without_bom(std::string_view s);

// The pieces between line feeds, empty ones kept: a text ending in "\n" has
// an empty last line, and an empty text is one empty line.
std::vector<std::string_view> split_lines(std::string_view s);
// True at 0, at s.size() and at every byte that is not a continuation byte.
bool is_char_boundary(std::string_view s, std::size_t at);
// The nearest boundary at or before / at or after `at` (clamped to the text).
std::size_t floor_boundary(std::string_view s, std::size_t at);
std::size_t ceil_boundary(std::string_view s, std::size_t at);
// Byte offset of the character after / before the one at `at`.
std::size_t next_char(std::string_view s, std::size_t at);
std::size_t prev_char(std::string_view s, std::size_t at);
std::size_t char_count(std::string_view s);

// Unicode White_Space.
bool is_white_space(char32_t c);
std::string_view trim(std::string_view s);
std::string_view trim_start(std::string_view s);
std::string_view trim_end(std::string_view s);
// The number of maximal runs of characters that are not white space.
std::size_t count_words(std::string_view s);

// Full Unicode case mappings, locale independent ("ß" becomes "SS").
std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);

// Equal length and equal bytes once A to Z are folded to a to z.
bool ascii_iequal(std::string_view a, std::string_view b);
bool ascii_istarts_with(std::string_view s, std::string_view prefix);

// A string of the given characters in order.
std::string take_chars(std::u32string_view chars);

// C0 and C1 controls with DEL: U+0000 to U+001F and U+007F to U+009F.
bool is_control_char(char32_t c);
// A copy without control characters; tabs and line breaks go too, leaving no space.
std::string strip_control_chars(std::string_view s);
// At most the first `n` characters (not bytes) of `s`.
std::string truncate_chars(std::string_view s, std::size_t n);

// Appends two lower-case hexadecimal digits per byte, high digit first.
void hex_lower(std::span<const std::uint8_t> bytes, std::string& out);
std::string hex_lower(std::span<const std::uint8_t> bytes);

}  // namespace qirt::text
