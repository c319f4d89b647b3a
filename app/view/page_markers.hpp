#pragma once
// The clickable margin markers of the page overlay (its records, in
// app/ui/page_overlay.hpp), for the blocks on the pages near the viewport.

#include <cstddef>
#include <vector>

#include "app/ui/page_overlay.hpp"
#include "app/view/page_window.hpp"
#include "qirt/core/model.hpp"
#include "qirt/editor/find.hpp"
#include "qirt/layout/locate.hpp"
#include "qirt/layout/typeset.hpp"

namespace qirt::view {

// Where a placed line stands on its page, in points.
struct LinePlace {
  std::size_t page = 0;
  float top = 0, bottom = 0, left = 0, right = 0;
  bool operator==(const LinePlace&) const = default;
};

// The layout questions the markers ask, one block at a time. Built from the
// typeset script where a collector is called with one; tests count the calls.
class MarkerGeometry {
 public:
  MarkerGeometry(const TypesetScript& layout) : layout_(layout) {}  // NOLINT: stands in for the layout
  virtual ~MarkerGeometry() = default;
  const TypesetScript& layout() const { return layout_; }
  // The page a block starts on; none when it is not placed.
  std::optional<std::size_t> page_of_block(std::size_t block) const;
  virtual std::optional<CaretRect> start_caret(std::size_t block) const;
  // The top-most line of the block on the page of its start caret.
  virtual std::optional<LinePlace> first_line(std::size_t block) const;
  virtual std::vector<HighlightRect> range_rects(const FindMatch& match) const;

 private:
  const TypesetScript& layout_;
};

// Blocks [first, end) of a script of `blocks` blocks: a span holding every
// block the window gives markers to (`PageWindow::holds_block_on`), found
// from the pages' items, so that the markers walk those and not the script.
struct BlockSpan {
  std::size_t first = 0, end = 0;
  bool operator==(const BlockSpan&) const = default;
};
BlockSpan blocks_near(const TypesetScript& layout, PageWindow window, std::size_t blocks);

// Beside the first line of `block`: `gap` before its left end (left to right)
// or after its right end (right to left), at the line's middle.
std::optional<BlockMarker> block_anchor_point(const MarkerGeometry& geometry, Language language, float gap,
                                                std::size_t index, const Block& block);

// Scene headings that are not blank.
std::vector<BlockMarker> collect_heading_markers(const std::vector<Block>& blocks, PageWindow window,
                                                 const MarkerGeometry& geometry, Language language, float gap);
// Blocks with an open comment; y is the middle of the caret at their start.
std::vector<BlockMarker> collect_comment_markers(const std::vector<Block>& blocks, PageWindow window,
                                                 const MarkerGeometry& geometry, float x);
std::vector<AlternatesMarker> collect_alternate_markers(const std::vector<Block>& blocks, PageWindow window,
                                                        const MarkerGeometry& geometry, float x, bool rtl);

// The highlight rectangles of the find matches on the window's pages, made
// one match at a time as the walk reaches it.
class VisibleMatchRects {
 public:
  VisibleMatchRects(const std::vector<FindMatch>& matches, PageWindow window, const MarkerGeometry& geometry)
      : matches_(matches), window_(window), geometry_(geometry) {}
  // The next rectangle; none after the last.
  std::optional<HighlightRect> next();
  std::vector<HighlightRect> all();

 private:
  const std::vector<FindMatch>& matches_;
  PageWindow window_;
  const MarkerGeometry& geometry_;
  std::size_t match_ = 0;
  std::vector<HighlightRect> pending_;
  std::size_t at_ = 0;
};
inline VisibleMatchRects visible_match_rects(const std::vector<FindMatch>& matches, PageWindow window,
                                             const MarkerGeometry& geometry) {
  return VisibleMatchRects(matches, window, geometry);
}

}  // namespace qirt::view
