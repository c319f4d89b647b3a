#pragma once
// Between text positions and points on the typeset pages: where the caret of
// a position stands, which position lies under a click, which rectangles a
// selection or a highlighted block covers, which line lies above or below the
// caret, and how long the script and its scenes are in pages.
//
// Positions in and out are byte offsets into a block's (or title field's) own
// text; they cross to layout-text offsets through the block's `OffsetMap`.
// Page coordinates are points, origin at the page's top-left corner, y down.
// Every function only reads the typeset script and may run on any thread.

#include "qirt/core/position.hpp"
#include "qirt/layout/page_model.hpp"
#include "qirt/layout/shaping.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

namespace qirt {

// Which side a caret takes where one offset has two places on screen (a line
// wrap, a change of direction): the text after it or the text before it.
enum class Affinity : std::uint8_t { Downstream, Upstream };

// One placed line of a block.
struct LineRef {
  std::size_t page = 0;
  std::size_t block = 0;
  std::size_t line = 0;  // within the block's layout
  float x = 0, y = 0;    // the layout's origin on the page
  float top = 0, bottom = 0;
  bool operator==(const LineRef&) const = default;
};

// Where a caret stands; the caller draws it at x with a width of its own.
struct CaretRect {
  std::size_t page = 0;
  float x = 0, top = 0, bottom = 0;
  bool operator==(const CaretRect&) const = default;
};

struct HighlightRect {
  std::size_t page = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const HighlightRect&) const = default;
};

// A position in a layout's text (the direction mark included) with its side.
struct LayoutCursor {
  std::size_t index = 0;
  Affinity affinity = Affinity::Downstream;
  bool operator==(const LayoutCursor&) const = default;
};

struct BlockRange {
  std::size_t block = 0;
  std::size_t start = 0, end = 0;
  bool operator==(const BlockRange&) const = default;
};

std::ostream& operator<<(std::ostream&, Affinity);
std::ostream& operator<<(std::ostream&, const LineRef&);
std::ostream& operator<<(std::ostream&, const CaretRect&);
std::ostream& operator<<(std::ostream&, const HighlightRect&);
std::ostream& operator<<(std::ostream&, const LayoutCursor&);
std::ostream& operator<<(std::ostream&, const BlockRange&);

}  // namespace qirt

// Cursor geometry of one shaped layout, from its lines, glyph runs and
// clusters. Indices are byte offsets into the layout text on character
// boundaries; coordinates are the layout's own.
namespace qirt::cursor {

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const Box&) const = default;
};

struct LineBoxRef {
  Box box;
  std::size_t line = 0;
  bool operator==(const LineBoxRef&) const = default;
};

// The line that shows a cursor: at a wrap, downstream is the next line's
// start and upstream the end of the line before. None when there are no lines.
std::optional<std::size_t> line_of(const ShapedText& text, LayoutCursor cursor);
// The caret box of a cursor, `width` wide, from the line's top to its bottom.
Box caret_box(const ShapedText& text, LayoutCursor cursor, double width);
// The position nearest to a point: the line whose extent holds y (the nearest
// one otherwise), then the nearest character edge on it.
LayoutCursor from_point(const ShapedText& text, double x, double y);
// The word (or run of punctuation or white space) under a point.
std::pair<std::size_t, std::size_t> word_at_point(const ShapedText& text, double x, double y);
// The boxes covering [start, end), one per visually contiguous piece of each
// line, in line order then left to right.
std::vector<LineBoxRef> selection_boxes(const ShapedText& text, std::size_t start, std::size_t end);
// The next caret stop on screen to the right or left, crossing to the next or
// previous line at a line's edge; the same cursor when there is none.
LayoutCursor move_visually(const ShapedText& text, LayoutCursor cursor, bool right);
// The same over word starts (and line ends).
LayoutCursor move_word_visually(const ShapedText& text, LayoutCursor cursor, bool right);
// The logical start and end of the line that holds a cursor.
std::optional<LayoutCursor> line_start(const ShapedText& text, LayoutCursor cursor);
std::optional<LayoutCursor> line_end(const ShapedText& text, LayoutCursor cursor);

}  // namespace qirt::cursor

namespace qirt::locate {

inline constexpr float caret_width = 1.25f;

std::vector<LineRef> page_lines(const TypesetScript& ts, std::size_t page);
std::optional<TextPos> hit_test(const TypesetScript& ts, std::size_t page, float x, float y);
std::optional<BlockRange> word_at_point(const TypesetScript& ts, std::size_t page, float x,
                                        float y);
TextPos offset_at_x_in_line(const TypesetScript& ts, const LineRef& line, float x);
std::optional<CaretRect> caret_rect(const TypesetScript& ts, std::size_t block,
                                    std::size_t offset);
std::optional<CaretRect> caret_rect_with_affinity(const TypesetScript& ts, std::size_t block,
                                                  std::size_t offset, Affinity affinity);
// The page, top and bottom of `caret_rect`, with x at the item's left: where the
// caret's line stands, without working out where on it the caret does.
std::optional<CaretRect> caret_line_rect(const TypesetScript& ts, std::size_t block,
                                         std::size_t offset);
std::optional<LineRef> line_above_or_below(const TypesetScript& ts, const CaretRect& caret,
                                           bool down, float x);
// Nothing for a reversed selection (start after end).
std::vector<HighlightRect> selection_rects(const TypesetScript& ts, std::size_t start_block,
                                           std::size_t start_offset, std::size_t end_block,
                                           std::size_t end_offset);
std::vector<HighlightRect> block_rects(const TypesetScript& ts,
                                       const std::vector<std::size_t>& blocks);
std::optional<CaretRect> title_field_caret_rect(const TypesetScript& ts, std::size_t field,
                                                std::size_t offset);
std::vector<HighlightRect> title_field_selection_rects(const TypesetScript& ts,
                                                       std::size_t field, std::size_t start,
                                                       std::size_t end);
std::optional<TextPos> hit_test_title_field(const TypesetScript& ts, std::size_t page,
                                                float x, float y);

}  // namespace qirt::locate

namespace qirt::typeset {

// The script's length in pages: whole pages before the last numbered one,
// plus how far down its text area the last one's text reaches.
float page_count(const TypesetScript& ts);

// The length in pages of each listed block (scene headings) up to the next
// listed block that is placed.
std::vector<float> scene_page_lengths(const TypesetScript& ts,
                                      const std::vector<std::size_t>& blocks);

}  // namespace qirt::typeset
