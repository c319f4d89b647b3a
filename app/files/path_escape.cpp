/*
 * Writes a path as text and reads it back without losing a byte. Escaping "%" itself is what makes
 * the way back unambiguous: in escaped text a "%" begins an escape and nothing else.
 */
#include "app/files/path_escape.hpp"

#include "qirt/core/text.hpp"

namespace qirt::files {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// High half first: byte 0x0A becomes "%0A".
void append_escaped(std::string& out, unsigned char byte) {
  out += '%';
  out += hex_digits[byte >> 4];
  out += hex_digits[byte & 15];
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Walks by character, not by byte, so valid multi-byte letters are copied whole while each byte of
// a malformed piece is escaped. "50%" becomes "50%25", and a lone byte 0xFF becomes "%FF".
std::string escape_path(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  std::string out;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t start = at;
    const char32_t c = text::decode(bytes, at);
    const std::string_view piece(bytes.data() + start, at - start);
    // A decoded U+FFFD that was not written as U+FFFD marks bytes that are not UTF-8.
    const bool malformed = c == U'\uFFFD' && piece != "\xEF\xBF\xBD";
    if (malformed || c < 0x20 || c == 0x7F || c == U'%') {
      for (unsigned char byte : piece) append_escaped(out, byte);
    } else {
      out += piece;
    }
  }
  return out;
}

std::string shown_path(const std::filesystem::path& path) {
  return text::is_valid_utf8(path.native()) ? path.native() : escape_path(path);
}

std::optional<std::filesystem::path> unescape_path(std::string_view text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      bytes += text[at];
      continue;
    }
    // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 gives none.
    if (at + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[at + 1]), low = hex_value(text[at + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
    // Skips the two digits; the loop's own step passes the "%".
    at += 2;
  }
  return std::filesystem::path(bytes);
}

}  // namespace qirt::files
