/*
 * Supplies the fixed script words in English and Urdu, a vocabulary that overrides them, the base
 * direction of a text and the writing of numbers in either digit set. The built-in words sit in
 * one table indexed by keyword. Vocabulary stores only overrides, and its word method falls back
 * to builtin_word when get finds none. Block::is_rtl builds on base_direction and uses the
 * language only when the text does not decide.
 */
#include "qirt/core/lang.hpp"

#include <unicode/uchar.h>

#include <array>

#include "qirt/core/text.hpp"

namespace qirt {

namespace {

struct Term {
  std::string_view key;
  std::string_view english;
  std::string_view urdu;
};

// Indexed by the keyword's number.
constexpr std::array<Term, 8> terms = {{
    {"interior", "INT.", "اندرونی"},
    {"exterior", "EXT.", "بیرونی"},
    {"interior_exterior", "INT./EXT.", "اندرونی/بیرونی"},
    {"day", "DAY", "دن"},
    {"night", "NIGHT", "رات"},
    {"continued", "(CONT'D)", "(جاری)"},
    {"more", "(MORE)", "(مزید)"},
    {"cut_to", "CUT TO:", "کٹ:"},
}};

// The index is not checked, so `terms` must keep the order of the Keyword enumerators and have a
// row for each.
const Term& term(Keyword keyword) { return terms[static_cast<std::size_t>(keyword)]; }

}  // namespace

std::optional<Keyword> keyword_from_key(std::string_view key) {
  for (Keyword keyword : all_keywords)
    if (term(keyword).key == key) return keyword;
  return std::nullopt;
}

std::string_view keyword_key(Keyword keyword) { return term(keyword).key; }

std::string_view variant_name(BaseDirection v) {
  static constexpr std::string_view names[] = {"LeftToRight", "RightToLeft", "Neutral"};
  return names[static_cast<std::size_t>(v)];
}

std::ostream& operator<<(std::ostream& os, BaseDirection v) { return os << variant_name(v); }

// Returns nothing when there is no override, which lets a caller tell a stored word from a
// built-in one. The view points into the stored word, so it must not be used after that entry is
// changed or erased.
std::optional<std::string_view> Vocabulary::get(bool rtl, Keyword keyword) const {
  const auto it = words.find(Key{rtl, keyword});
  if (it == words.end()) return std::nullopt;
  return std::string_view(it->second);
}

std::string_view Vocabulary::word(bool rtl, Keyword keyword) const {
  if (auto stored = get(rtl, keyword)) return *stored;
  return lang::builtin_word(rtl, keyword);
}

void Vocabulary::set(bool rtl, Keyword keyword, std::string_view new_word) {
  const std::string_view trimmed = text::trim(new_word);
  // A blank word or the built-in one removes the override, so " INT. " set for the English
  // Interior leaves no entry.
  if (trimmed.empty() || trimmed == lang::builtin_word(rtl, keyword)) {
    words.erase(Key{rtl, keyword});
    return;
  }
  words[Key{rtl, keyword}] = std::string(trimmed);
}

bool Block::is_rtl(Language language) const {
  switch (lang::base_direction(text)) {
    case BaseDirection::RightToLeft: return true;
    case BaseDirection::LeftToRight: return false;
    case BaseDirection::Neutral: break;
  }
  // Reached for text without a strong direction, such as "123" or an empty string. Bilingual
  // counts as left to right here.
  return language == Language::Urdu;
}

}  // namespace qirt

namespace qirt::lang {

std::string_view builtin_word(bool rtl, Keyword keyword) {
  return rtl ? term(keyword).urdu : term(keyword).english;
}

// The first strongly directed character outside any isolate decides; digits, spaces and
// punctuation are passed over. Only the first paragraph is looked at, since a block separator such
// as a line feed ends the search.
BaseDirection base_direction(std::string_view s) {
  int depth = 0;
  for (std::size_t at = 0; at < s.size();) {
    const auto c = static_cast<UChar32>(text::decode(s, at));
    switch (u_charDirection(c)) {
      case U_LEFT_TO_RIGHT_ISOLATE:
      case U_RIGHT_TO_LEFT_ISOLATE:
      case U_FIRST_STRONG_ISOLATE: ++depth; break;
      case U_POP_DIRECTIONAL_ISOLATE:
        // A pop without an open isolate is ignored; a negative depth would make later letters at
        // the top level be skipped.
        if (depth > 0) --depth;
        break;
      case U_LEFT_TO_RIGHT:
        if (depth == 0) return BaseDirection::LeftToRight;
        break;
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
        if (depth == 0) return BaseDirection::RightToLeft;
        break;
      case U_BLOCK_SEPARATOR: return BaseDirection::Neutral;
      default: break;
    }
  }
  return BaseDirection::Neutral;
}

namespace {

// U+06F0 is 0xDB 0xB0; the ten digits differ only in the last byte.
void append_digit(std::string& out, bool urdu_digits, unsigned digit) {
  // `digit` must be 0 to 9: 7 gives the bytes 0xDB 0xB7, which is U+06F7.
  if (urdu_digits) {
    out += '\xDB';
    out += static_cast<char>(0xB0 + digit);
  } else {
    out += static_cast<char>('0' + digit);
  }
}

}  // namespace

std::string localize_digits(bool urdu_digits, std::string_view s) {
  if (!urdu_digits) return std::string(s);
  std::string out;
  out.reserve(s.size() + s.size() / 2);
  // Going byte by byte works on UTF-8, because an ASCII digit never occurs inside a multi-byte
  // character.
  for (char c : s) {
    if (c >= '0' && c <= '9')
      append_digit(out, true, static_cast<unsigned>(c - '0'));
    else
      out += c;
  }
  return out;
}

std::string format_number(bool urdu_digits, std::uint32_t number) {
  // Ten places hold the largest 32-bit value, 4294967295.
  char digits[10];
  std::size_t count = 0;
  // The body runs at least once, so 0 gives one digit. Digits come out last first, and the loop
  // below reads them backwards.
  do {
    digits[count++] = static_cast<char>(number % 10);
    number /= 10;
  } while (number != 0);
  std::string out;
  out.reserve(count * 2);
  while (count > 0) append_digit(out, urdu_digits, static_cast<unsigned>(digits[--count]));
  return out;
}

}  // namespace qirt::lang
