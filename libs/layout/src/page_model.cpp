/*
 * Prints the page model as readable text and holds the fixed measures of the layout: sheet sizes
 * in points and, for each block kind, the column it is set in and the blank lines above it. The
 * stream operators nest, so printing a page prints its items and each item prints its kind. The
 * geometry table depends on the block kind and its column alone; mirroring for right-to-left text
 * is left to the paginator.
 */
#include "qirt/layout/page_model.hpp"

#include <ostream>

namespace qirt {

std::ostream& operator<<(std::ostream& out, DisplayItemKind kind) {
  static const char* const names[] = {"Text",         "More",          "ContinuedCue", "SceneNumber",
                                      "PageNumber",   "TitleField",    "RevisionMark", "RevisionLabel",
                                      "HeaderPiece",  "EndMark"};
  // The names are found by value, so the table has to follow the order of the enumerators; the
  // modulo keeps an unexpected value inside its ten entries.
  return out << names[static_cast<unsigned>(kind) % 10];
}

std::ostream& operator<<(std::ostream& out, LineAlign align) {
  switch (align) {
    case LineAlign::Start: return out << "Start";
    case LineAlign::End: return out << "End";
    case LineAlign::Center: return out << "Center";
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const DisplayItem& item) {
  return out << "DisplayItem { kind: " << item.kind << ", index: " << item.index
             << ", layout: " << item.layout << ", lines: " << item.first_line << ".."
             << item.end_line << ", x: " << item.x << ", y: " << item.y << " }";
}

std::ostream& operator<<(std::ostream& out, const Page& page) {
  out << "Page { items: [";
  for (std::size_t k = 0; k < page.items.size(); ++k) out << (k ? ", " : "") << page.items[k];
  out << "], label: ";
  if (page.label) {
    out << "Some(\"" << *page.label << "\")";
  } else {
    out << "None";
  }
  return out << ", number: " << page.number << ", numbered: " << (page.numbered ? "true" : "false") << " }";
}

std::ostream& operator<<(std::ostream& out, const BlockGeometry& g) {
  return out << "BlockGeometry { x: " << g.x << ", width: " << g.width << ", lines_before: " << g.lines_before
             << ", align: " << g.align << " }";
}

std::string Page::label_text(const Page& page) {
  // An explicit label wins even when it is empty; the number is used only when no label is set.
  return page.label ? *page.label : std::to_string(page.number);
}

PageSize page_size(Paper paper) {
  return paper == Paper::A4 ? PageSize{595, 842} : PageSize{612, 792};
}

BlockGeometry BlockGeometry::screenplay(BlockKind kind, std::uint8_t column) {
  // Column 2 is the full-width setting; the narrow measures below serve the two sides of a dual
  // pair.
  if (column == 2) {
    switch (kind) {
      case BlockKind::SceneHeading: return {108, 432, 2, LineAlign::Start};
      case BlockKind::Action: return {108, 432, 1, LineAlign::Start};
      case BlockKind::Character: return {266.4f, 237.6f, 1, LineAlign::Start};
      case BlockKind::Parenthetical: return {223.2f, 172.8f, 0, LineAlign::Start};
      case BlockKind::Dialogue: return {180, 252, 0, LineAlign::Start};
      case BlockKind::Transition: return {108, 432, 1, LineAlign::End};
      case BlockKind::Shot: return {108, 432, 1, LineAlign::Start};
      case BlockKind::Centered: return {108, 432, 1, LineAlign::Center};
      case BlockKind::Lyric: return {180, 252, 0, LineAlign::Start};
    }
  }
  float lines_before = 0, width = 208.8f, indent = 0;
  switch (kind) {
    case BlockKind::SceneHeading: lines_before = 2; break;
    case BlockKind::Character: lines_before = 1, width = 144, indent = 0.9f; break;
    case BlockKind::Parenthetical: width = 158.4f, indent = 0.4f; break;
    case BlockKind::Dialogue:
    case BlockKind::Lyric: break;
    case BlockKind::Action:
    case BlockKind::Transition:
    case BlockKind::Shot:
    case BlockKind::Centered: lines_before = 1; break;
  }
  // Measured in inches and turned into points at 72 to the inch: a Character in column 1 starts at
  // (4.6 + 0.9) * 72 = 396.
  const float base = (column & 1) ? 4.6f : 1.5f;
  return {(base + indent) * 72, width, lines_before, LineAlign::Start};
}

}  // namespace qirt
