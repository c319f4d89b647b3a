/*
 * Converts between Windows-1252 bytes and characters through one 32-entry table, read by index one
 * way and searched the other; bytes outside its range map to the character of equal value.
 */
#include "windows_1252.hpp"

#include "qirt/core/text.hpp"

namespace qirt::formats_detail {
namespace {

// Bytes 0x80 to 0x9F; the other bytes are the Latin-1 characters of their value.
constexpr char32_t high_controls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t windows_1252_char(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? high_controls[byte - 0x80] : char32_t{byte};
}

std::optional<unsigned char> windows_1252_byte(char32_t c) {
  // U+0080 to U+009F must go through the table: U+0080 has no byte, as 0x80 is the euro sign,
  // while U+0081 is found at index 1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (unsigned i = 0; i < 32; ++i) {
    if (high_controls[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

std::string decode_windows_1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char b : bytes) text::append(out, windows_1252_char(static_cast<unsigned char>(b)));
  return out;
}

}  // namespace qirt::formats_detail
