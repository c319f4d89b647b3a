#pragma once
// The Windows-1252 character set, both ways, from one table: pasted InPage
// text carries its codes as these characters, and older editors save their
// text files in it.

#include <optional>
#include <string>
#include <string_view>

namespace qirt::formats_detail {

// The character of a Windows-1252 byte. The five bytes the set leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) give the C1 characters of the
// same value, so every byte has a character and the mapping is reversible.
char32_t windows_1252_char(unsigned char byte);

// The byte of a character, when it has one.
std::optional<unsigned char> windows_1252_byte(char32_t c);

// Bytes in Windows-1252 to UTF-8 text.
std::string decode_windows_1252(std::string_view bytes);

}  // namespace qirt::formats_detail
