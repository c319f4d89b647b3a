#pragma once
// The language layer: the eight script terms in English and Urdu, the base
// direction of a text, and numbers in Western or Extended Arabic-Indic digits.
// The `Vocabulary` members and `Block::is_rtl` are defined here as well.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "qirt/core/model.hpp"

namespace qirt {

// The keyword whose stored key equals `key` byte for byte; none otherwise.
std::optional<Keyword> keyword_from_key(std::string_view key);
// The key a keyword's override is stored under ("interior", "cut_to", ...).
std::string_view keyword_key(Keyword keyword);

// The base direction of a text: its first strong character, or none found.
enum class BaseDirection : std::uint8_t { LeftToRight, RightToLeft, Neutral };
std::string_view variant_name(BaseDirection);
std::ostream& operator<<(std::ostream&, BaseDirection);

}  // namespace qirt

namespace qirt::lang {

// The built-in word of a term: the Urdu word on the right-to-left side, the
// English word otherwise.
std::string_view builtin_word(bool rtl, Keyword keyword);

// Rules P2 and P3 of the bidirectional algorithm on the first paragraph:
// strong characters inside isolates are passed over, a paragraph separator ends
// the search.
BaseDirection base_direction(std::string_view text);

// A copy of `text`; with `urdu_digits`, ASCII digits become U+06F0 to U+06F9.
std::string localize_digits(bool urdu_digits, std::string_view text);
// `number` in decimal without separators or leading zeros, in Extended
// Arabic-Indic digits when `urdu_digits` is set.
std::string format_number(bool urdu_digits, std::uint32_t number);

}  // namespace qirt::lang
