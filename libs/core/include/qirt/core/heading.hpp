#pragma once
// Scene headings in English and Urdu: recognising them, taking them apart into
// prefix, place and time, and the revision colours with their page labels.
// An absent vocabulary is a null pointer: the built-in prefixes alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "qirt/core/model.hpp"

namespace qirt {

struct HeadingParts {
  std::string prefix;               // as typed, with a "." that directly followed it
  std::string place;                // trimmed, case kept, possibly empty
  std::optional<std::string> time;  // trimmed; none when absent or empty

  bool operator==(const HeadingParts&) const = default;
};
std::ostream& operator<<(std::ostream&, const HeadingParts&);

struct RevisionColour {
  std::string_view name;       // English
  std::string_view urdu_name;
  std::array<std::uint8_t, 3> rgb;

  bool operator==(const RevisionColour&) const = default;
};
std::ostream& operator<<(std::ostream&, const RevisionColour&);

}  // namespace qirt

namespace qirt::heading {

// Byte length of the scene-heading prefix `text` starts with, followed by a
// boundary character (space, "-", ".", en dash, Urdu full stop). Built-in
// prefixes win; the vocabulary's interior and exterior words are tried only
// when none matched, longest first. `text` is used as given.
std::optional<std::size_t> prefix_len(std::string_view text, const Vocabulary* vocabulary);
// The text, leading white space removed, starts with a built-in prefix.
bool is_heading(std::string_view text);
// The same, also trying the script's own words.
bool is_heading_with(std::string_view text, const Vocabulary& vocabulary);

// Prefix, place and time of day; none when the trimmed text has no prefix.
// The time follows the last " - " or " – ".
std::optional<HeadingParts> parse(std::string_view text, const Vocabulary* vocabulary);
std::optional<HeadingParts> parse_builtin(std::string_view text);
// The upper-cased place up to the first " - " or " – ", for grouping scenes;
// none for no heading or no place.
std::optional<std::string> place(std::string_view text, const Vocabulary* vocabulary);

// `word` without every trailing "." and "۔" (Urdu full stop), as the script's
// own heading words are compared.
std::string_view without_stops(std::string_view word);

// `text` starts with `word` (both fully upper-cased) and goes on with a
// boundary character.
bool word_at_start(std::string_view text, std::string_view word);

// Entry 0 (Blue) for levels 0 and 1, else entry (level - 1) mod 8.
RevisionColour revision_colour(std::uint8_t level);
// "BLUE REVISION", or with `urdu` "نیلی ترمیم".
std::string revision_label(std::uint8_t level, bool urdu);

}  // namespace qirt::heading
