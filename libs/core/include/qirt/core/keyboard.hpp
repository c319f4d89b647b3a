#pragma once
// The Urdu phonetic keyboard: typed Latin keys become Urdu letters, marks and
// punctuation before they reach the editor. Two layouts; InPage differs from
// CRULP in a handful of keys and also writes Extended Arabic-Indic digits.
// Part of the language layer, hence namespace `lang`.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace qirt {

enum class UrduKeyboard : unsigned char { Crulp, InPage };

std::string_view variant_name(UrduKeyboard);
std::ostream& operator<<(std::ostream&, UrduKeyboard);

namespace lang {

// The preference value of a layout ("crulp", "inpage") and back; an unknown
// value gives none so the caller keeps its default.
std::string_view keyboard_key(UrduKeyboard layout);
std::optional<UrduKeyboard> keyboard_from_key(std::string_view key);

// The CRULP table alone: none outside "," to "z" and for its unmapped keys.
std::optional<char32_t> crulp_key(char32_t c);
// One key on the given layout: on InPage its own keys and digits first, then CRULP.
std::optional<char32_t> phonetic_key(UrduKeyboard layout, char32_t c);
// Every character mapped; anything without a mapping (including bytes that are
// not valid UTF-8) is copied unchanged.
std::string phonetic_to_urdu(UrduKeyboard layout, std::string_view typed);

}  // namespace lang
}  // namespace qirt
