/*
 * Shortens by characters, not bytes, then back to a space even when the cut ends a word: at 9,
 * "hello big world" becomes "hello…".
 */
#include "app/view/shorten.hpp"

#include "qirt/core/text.hpp"

namespace qirt::view {

std::string shorten_at_word(std::string_view text, std::size_t n) {
  if (text::char_count(text) <= n) return std::string(text);
  std::string head = text::truncate_chars(text, n);
  if (const std::size_t space = head.rfind(' '); space != std::string::npos) head.resize(space);
  std::string out(text::trim_end(head));
  out += "\u2026";
  return out;
}

}  // namespace qirt::view
