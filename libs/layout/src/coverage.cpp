/*
 * Collects the characters no font face could draw, read from the shaped glyphs rather than from
 * the text, and writes them out as a readable list. Just the lines that a page's items show are
 * searched, and one list is carried from page to page, so a character is named once, in order of
 * first appearance.
 */
#include "qirt/layout/coverage.hpp"

#include "qirt/core/text.hpp"

#include <algorithm>
#include <cstdio>

namespace qirt::typeset {

void add_missing_characters(const TypesetScript& ts, const Page& page, std::vector<char32_t>& missing) {
  for (const DisplayItem& item : page.items) {
    if (item.layout >= ts.layouts.size() || !ts.layouts[item.layout]) continue;
    const ShapedText& shaped = *ts.layouts[item.layout];
    for (std::size_t k = item.first_line; k < item.end_line && k < shaped.line_count(); ++k) {
      for (const GlyphRun& run : shaped.line(k).runs) {
        for (const Glyph& glyph : run.glyphs) {
          if (glyph.id == empty_glyph || (glyph.id & unknown_glyph_flag) == 0) continue;
          // With the flag cleared the id is the character again: 0x10004F60 gives U+4F60.
          const char32_t c = glyph.id & ~unknown_glyph_flag;
          if (std::find(missing.begin(), missing.end(), c) == missing.end()) missing.push_back(c);
        }
      }
    }
  }
}

std::vector<char32_t> missing_characters(const TypesetScript& ts) {
  std::vector<char32_t> missing;
  for (const Page& page : ts.pages) add_missing_characters(ts, page, missing);
  return missing;
}

std::string describe_characters(const std::vector<char32_t>& chars) {
  std::string out;
  for (const char32_t c : chars) {
    if (!out.empty()) out += ", ";
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    out += code;
    // Private-use and unassigned characters show nothing anywhere: the code says it all.
    if (c > 0x20 && !(c >= 0xE000 && c <= 0xF8FF) && c < 0xF0000) {
      // A space or control character stays a bare code, such as U+0020.
      out += ' ';
      text::append(out, c);
    }
  }
  return out;
}

}  // namespace qirt::typeset
