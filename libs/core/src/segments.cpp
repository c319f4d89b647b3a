/*
 * Cuts UTF-8 text into graphemes or words by first listing the byte offsets of the boundaries and
 * then slicing between neighbours. The list starts with 0, so n pieces give n + 1 offsets and
 * empty text gives no pieces. Word segments are views into the caller's text, which must outlive
 * them, while graphemes are copies.
 */
#include "qirt/core/segments.hpp"

#include "qirt/base/breaks.hpp"
#include "qirt/core/text.hpp"

namespace qirt::text {

namespace {

// Every boundary of one unit; without ICU's iterator every character is its own piece.
std::vector<std::size_t> boundaries(Breaks::Unit unit, std::string_view s) {
  std::vector<std::size_t> out{0};
  if (s.empty()) return out;
  Breaks breaks(unit, s);
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t next = breaks.ok() ? breaks.after(at).value_or(s.size()) : next_char(s, at);
    // A boundary that does not lie beyond `at` would loop forever, so the step then falls back to
    // one character.
    at = next > at ? next : next_char(s, at);
    out.push_back(at);
  }
  return out;
}

}  // namespace

std::vector<std::size_t> grapheme_boundaries(std::string_view s) { return boundaries(Breaks::Unit::Grapheme, s); }

std::vector<std::string> graphemes(std::string_view s) {
  const auto b = grapheme_boundaries(s);
  std::vector<std::string> out;
  out.reserve(b.size() - 1);
  for (std::size_t k = 1; k < b.size(); ++k) out.emplace_back(s.substr(b[k - 1], b[k] - b[k - 1]));
  return out;
}

std::size_t grapheme_count(std::string_view s) { return grapheme_boundaries(s).size() - 1; }

std::vector<std::string_view> word_segments(std::string_view s) {
  const auto b = boundaries(Breaks::Unit::Word, s);
  std::vector<std::string_view> out;
  out.reserve(b.size() - 1);
  for (std::size_t k = 1; k < b.size(); ++k) out.push_back(s.substr(b[k - 1], b[k] - b[k - 1]));
  return out;
}

}  // namespace qirt::text
