#pragma once
// Script text into XML, shared by the Final Draft and DOCX writers. XML 1.0
// cannot hold most control characters, U+FFFE, U+FFFF or bytes that are not
// UTF-8; a file holding them would not open again, so they never reach it.

#include <string>
#include <string_view>

#include "qirt/core/text.hpp"

namespace qirt::formats_detail {

// Appends `text` with "&", "<", ">" and the double quote as entities. Controls
// below U+0020 are dropped except the tab, and the line feed when
// `keep_line_feed`; U+FFFE and U+FFFF are dropped; malformed bytes become U+FFFD.
inline void append_xml_text(std::string& out, std::string_view text, bool keep_line_feed) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = text::decode(text, at);
    switch (c) {
      case U'&': out += "&amp;"; continue;
      case U'<': out += "&lt;"; continue;
      case U'>': out += "&gt;"; continue;
      case U'"': out += "&quot;"; continue;
      case U'\t': out += '\t'; continue;
      case U'\n':
        if (keep_line_feed) out += '\n';
        continue;
      case 0xFFFE:
      case 0xFFFF:
        continue;
      default:
        break;
    }
    if (c < 0x20) continue;
    text::append(out, c);
  }
}

}  // namespace qirt::formats_detail
