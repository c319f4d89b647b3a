#pragma once
// The page model a document writer rebuilds page by page without the text
// engine: every placed piece of text with its position, width, sizes,
// direction and alignment, and each laid-out line with the emphasis over it.
// The Word export starts from it, so that its lines and pages break where
// the screen's do.

#include "qirt/core/model.hpp"
#include "qirt/layout/page_model.hpp"
#include "qirt/layout/shaping.hpp"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qirt {

struct PrintLine {
  std::string text;         // the display text of the line, no trailing white space
  std::vector<Mark> marks;  // cut to the line, relative to its start
  bool operator==(const PrintLine&) const = default;
};

struct PrintItem {
  std::vector<PrintLine> lines;
  float x = 0;
  float y = 0;  // where the first line's box starts on the page
  float width = 0;
  float font_size = 0;
  float urdu_size = 0;
  float word_gap = 0;
  float line_height = 0;  // of the first line
  bool rtl = false;
  std::uint8_t align = 0;  // 0 left, 1 right, 2 centre
  std::uint8_t kind = 0;   // the block's kind number, 9 a title field, 10 anything else
  bool operator==(const PrintItem&) const = default;
};

struct PrintLayout {
  std::vector<std::vector<PrintItem>> pages;
  float page_width = 0;
  float page_height = 0;
  bool operator==(const PrintLayout&) const = default;
};

std::ostream& operator<<(std::ostream&, const PrintLine&);
std::ostream& operator<<(std::ostream&, const PrintItem&);

}  // namespace qirt

namespace qirt::print {

inline constexpr std::uint8_t title_field_kind = 9;
inline constexpr std::uint8_t furniture_kind = 10;

PrintLayout print_layout(const TypesetScript& ts, const Script& script);
std::vector<PrintItem> page_items(const TypesetScript& ts, const Page& page, const Script& script);
// None when the item's first line is past its layout's lines, or a block
// text item names a block the script does not have.
std::optional<PrintItem> print_item(const TypesetScript& ts, const DisplayItem& item,
                                    const Script& script);
std::vector<PrintLine> item_lines(const ShapedText& text, std::size_t first, std::size_t end);
std::optional<PrintLine> print_line(const ShapedText& text, std::size_t line);

}  // namespace qirt::print
