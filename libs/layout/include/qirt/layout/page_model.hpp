#pragma once
// The typeset model: what typesetting makes of a script and what everything
// that shows or exports pages reads. Lengths are points (72 to the inch),
// origin at the top-left paper corner, y downwards.

#include "qirt/core/model.hpp"
#include "qirt/layout/display.hpp"
#include "qirt/layout/shaping.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace qirt {

enum class DisplayItemKind : std::uint8_t {
  Text = 0,
  More = 1,
  ContinuedCue = 2,
  SceneNumber = 3,
  PageNumber = 4,
  TitleField = 5,
  RevisionMark = 6,
  RevisionLabel = 7,
  HeaderPiece = 8,
  EndMark = 9,
};

// Text and ContinuedCue: the kinds whose value has bits 0, 2 and 3 clear.
constexpr bool is_text_item(DisplayItemKind kind) {
  return (static_cast<unsigned>(kind) & 0b1101u) == 0;
}

std::ostream& operator<<(std::ostream&, DisplayItemKind);
std::ostream& operator<<(std::ostream&, LineAlign);

// One placed piece: lines first_line .. end_line - 1 of a layout, drawn with
// the layout's origin at (x, y).
struct DisplayItem {
  DisplayItemKind kind = DisplayItemKind::Text;
  std::uint64_t index = 0;  // block or title-field index, where the kind has one
  std::uint64_t layout = 0;
  std::uint64_t first_line = 0;
  std::uint64_t end_line = 0;
  float x = 0;
  float y = 0;

  bool operator==(const DisplayItem&) const = default;
};

std::ostream& operator<<(std::ostream&, const DisplayItem&);

struct Page {
  std::vector<DisplayItem> items;  // placement order, which is drawing order
  std::optional<std::string> label;
  std::uint32_t number = 0;  // 0 on the title page
  bool numbered = true;

  // The label when set, else the number in ASCII digits.
  static std::string label_text(const Page& page);

  bool operator==(const Page&) const = default;
};

std::ostream& operator<<(std::ostream&, const Page&);

inline constexpr std::uint64_t not_placed = std::numeric_limits<std::uint64_t>::max();

struct TypesetScript {
  SharedTexts layouts;  // blocks, then title page, then furniture
  std::vector<Page> pages;
  OffsetMaps block_maps;
  OffsetMaps field_maps;
  std::vector<std::uint64_t> block_pages;  // first page with a Text item, or not_placed
  float page_width = 612;
  float page_height = 792;
  float top = 72;
  float bottom = 72;
  float header_y = 36;
};

struct PageSize {
  float width = 612;
  float height = 792;
};
PageSize page_size(Paper paper);

inline constexpr float page_top = 72;
inline constexpr float page_bottom = 72;
inline constexpr float page_header_y = 36;

struct BlockGeometry {
  float x = 0;
  float width = 0;
  float lines_before = 0;  // in base line heights; not used at the top of a page
  LineAlign align = LineAlign::Start;

  // Column 0 or 1 is a dual-dialogue column (bit 0 set: the right one); 2 is
  // the screenplay layout.
  static BlockGeometry screenplay(BlockKind kind, std::uint8_t column);

  bool operator==(const BlockGeometry&) const = default;
};

std::ostream& operator<<(std::ostream&, const BlockGeometry&);

// The place of a right-to-left piece: its x mirrored with its own width.
constexpr float mirrored_x(float page_width, float x, float width) { return page_width - x - width; }

}  // namespace qirt
