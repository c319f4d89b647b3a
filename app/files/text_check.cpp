#include "app/files/text_check.hpp"

#include <cstdint>

namespace qirt::files {

namespace {

// The length of the UTF-8 sequence at `at`, or 0 when none starts there.
std::size_t utf8_length(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t b = byte(at);
  if (b < 0x80) return 1;
  std::size_t n = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  if (b >= 0xC2 && b <= 0xDF) n = 2;
  else if (b >= 0xE0 && b <= 0xEF) n = 3, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
  else if (b >= 0xF0 && b <= 0xF4) n = 4, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  if (at + n > s.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return n;
}

// Controls that text files hold: tab, line feed, vertical tab, form feed,
// carriage return, and escape (terminal colours in a pasted log).
bool text_control(std::uint8_t b) { return (b >= 0x09 && b <= 0x0D) || b == 0x1B; }

}  // namespace

bool looks_like_text(std::string_view bytes) {
  std::size_t nul = 0, other = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const auto b = static_cast<std::uint8_t>(bytes[at]);
    if (b == 0) {
      ++nul;
      ++at;
      continue;
    }
    if (b < 0x20 && !text_control(b)) {
      ++other;
      ++at;
      continue;
    }
    const std::size_t n = utf8_length(bytes, at);
    if (n == 0) {
      ++other;
      ++at;
    } else {
      at += n;
    }
  }
  // A tenth of NULs, or a third of bytes that are not text, is no script.
  return nul * 10 <= bytes.size() && (nul + other) * 3 <= bytes.size();
}

}  // namespace qirt::files
