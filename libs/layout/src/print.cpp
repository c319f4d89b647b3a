/*
 * Flattens a typeset script into plain page, item and line values for printing, and gives two of
 * them a text form for streams. print_layout walks the pages, page_items the items of each, and
 * print_item looks up an item's shared layout and copies out its lines through item_lines and
 * print_line. Nothing is laid out again: positions and sizes come from the finished layouts.
 */
#include "qirt/layout/print.hpp"

#include "qirt/core/emphasis.hpp"
#include "qirt/core/text.hpp"
#include "qirt/layout/display.hpp"

#include <algorithm>
#include <cmath>

namespace qirt {

std::ostream& operator<<(std::ostream& out, const PrintLine& line) {
  return out << "PrintLine{\"" << line.text << "\", " << line.marks.size() << " marks}";
}

std::ostream& operator<<(std::ostream& out, const PrintItem& item) {
  // The casts print the codes as numbers; a std::uint8_t would be streamed as a character.
  out << "PrintItem{kind " << int(item.kind) << ", x " << item.x << ", y " << item.y << ", width "
      << item.width << ", align " << int(item.align) << (item.rtl ? ", rtl" : "") << ", lines [";
  for (const auto& line : item.lines) out << line << " ";
  return out << "]}";
}

}  // namespace qirt

namespace qirt::print {

std::optional<PrintLine> print_line(const ShapedText& text, std::size_t line) {
  if (line >= text.line_count()) return std::nullopt;
  const LineBox& box = text.line(line);
  const std::size_t size = text.text.size();
  // Line offsets count the direction mark that starts the layout's text, so the first line's start
  // moves from 0 to 3, past the mark.
  const std::size_t start = std::min(std::max(box.start, direction_mark_bytes), size);
  const std::size_t end = std::min(std::max(box.end, start), size);
  const std::string_view kept = text::trim_end(std::string_view(text.text).substr(start, end - start));
  PrintLine out;
  out.text = std::string(kept);
  // Marks count from after the direction mark: a line starting at byte 13 takes marks from 10.
  // Ending at the trimmed length keeps them off dropped trailing space.
  const std::size_t from = start - direction_mark_bytes;
  out.marks = emphasis::clip_marks(text.marks, from, from + out.text.size());
  return out;
}

std::vector<PrintLine> item_lines(const ShapedText& text, std::size_t first, std::size_t end) {
  std::vector<PrintLine> out;
  for (std::size_t k = first; k < end; ++k) {
    auto line = print_line(text, k);
    // An `end` past the last line just gives fewer lines.
    if (!line) break;
    out.push_back(std::move(*line));
  }
  return out;
}

namespace {

std::uint8_t align_code(LineAlign align, bool rtl) {
  switch (align) {
    // Start and End become sides here, 0 left and 1 right, so right-to-left text swaps them.
    case LineAlign::Start: return rtl ? 1 : 0;
    case LineAlign::End: return rtl ? 0 : 1;
    case LineAlign::Center: return 2;
  }
  return 0;
}

}  // namespace

std::optional<PrintItem> print_item(const TypesetScript& ts, const DisplayItem& item,
                                    const Script& script) {
  if (item.layout >= ts.layouts.size() || !ts.layouts[item.layout]) return std::nullopt;
  const ShapedText& s = *ts.layouts[item.layout];
  if (item.first_line >= s.line_count()) return std::nullopt;
  PrintItem out;
  if (item.kind == DisplayItemKind::TitleField) {
    out.kind = title_field_kind;
  } else if (item.kind == DisplayItemKind::Text) {
    if (item.index >= script.blocks.size()) return std::nullopt;
    out.kind = static_cast<std::uint8_t>(script.blocks[std::size_t(item.index)].kind);
  } else {
    out.kind = furniture_kind;
  }
  const LineBox& first = s.line(std::size_t(item.first_line));
  out.lines = item_lines(s, std::size_t(item.first_line), std::size_t(item.end_line));
  out.x = item.x;
  // item.y shifts the whole layout: a first line with top 120 and a shift of -48 prints at 72.
  out.y = first.top + item.y;
  // Text laid out without a width limit takes the width its layout came to.
  out.width = std::isfinite(s.width) ? s.width : s.layout.width;
  out.font_size = s.font_size;
  out.urdu_size = s.urdu_size;
  out.word_gap = s.word_gap;
  out.line_height = first.bottom - first.top;
  out.rtl = s.rtl;
  out.align = align_code(s.align, s.rtl);
  return out;
}

std::vector<PrintItem> page_items(const TypesetScript& ts, const Page& page, const Script& script) {
  std::vector<PrintItem> out;
  for (const DisplayItem& item : page.items)
    if (auto printed = print_item(ts, item, script)) out.push_back(std::move(*printed));
  return out;
}

PrintLayout print_layout(const TypesetScript& ts, const Script& script) {
  PrintLayout out;
  for (const Page& page : ts.pages) out.pages.push_back(page_items(ts, page, script));
  out.page_width = ts.page_width;
  out.page_height = ts.page_height;
  return out;
}

}  // namespace qirt::print
