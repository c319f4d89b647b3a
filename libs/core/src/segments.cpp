#include "qirt/core/segments.hpp"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include "qirt/core/text.hpp"

namespace qirt::text {

namespace {

// Boundaries of one break kind; without ICU's iterator every character is its own piece.
std::vector<std::size_t> boundaries(UBreakIteratorType type, std::string_view s) {
  std::vector<std::size_t> out{0};
  if (s.empty()) return out;
  UErrorCode e = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &e);
  UBreakIterator* bi = ubrk_open(type, "", nullptr, 0, &e);
  if (U_SUCCESS(e)) ubrk_setUText(bi, ut, &e);
  if (U_SUCCESS(e)) {
    for (int32_t p = ubrk_following(bi, 0); p != UBRK_DONE; p = ubrk_next(bi))
      out.push_back(static_cast<std::size_t>(p));
  } else {
    for (std::size_t at = next_char(s, 0); at <= s.size(); at = next_char(s, at)) {
      out.push_back(at);
      if (at == s.size()) break;
    }
  }
  if (bi) ubrk_close(bi);
  if (ut) utext_close(ut);
  if (out.back() != s.size()) out.push_back(s.size());
  return out;
}

}  // namespace

std::vector<std::size_t> grapheme_boundaries(std::string_view s) { return boundaries(UBRK_CHARACTER, s); }

std::vector<std::string> graphemes(std::string_view s) {
  const auto b = grapheme_boundaries(s);
  std::vector<std::string> out;
  out.reserve(b.size() - 1);
  for (std::size_t k = 1; k < b.size(); ++k) out.emplace_back(s.substr(b[k - 1], b[k] - b[k - 1]));
  return out;
}

std::size_t grapheme_count(std::string_view s) { return grapheme_boundaries(s).size() - 1; }

std::vector<std::string_view> word_segments(std::string_view s) {
  const auto b = boundaries(UBRK_WORD, s);
  std::vector<std::string_view> out;
  out.reserve(b.size() - 1);
  for (std::size_t k = 1; k < b.size(); ++k) out.push_back(s.substr(b[k - 1], b[k] - b[k - 1]));
  return out;
}

}  // namespace qirt::text
