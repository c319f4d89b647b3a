#pragma once
// The clickable margin markers of the page overlay, for the blocks on the
// pages near the viewport, and each page's share of them.

#include <cstddef>
#include <vector>

#include "app/view/page_window.hpp"
#include "qirt/core/model.hpp"
#include "qirt/editor/find.hpp"
#include "qirt/layout/locate.hpp"
#include "qirt/layout/typeset.hpp"

namespace qirt::view {

struct HeadingMarker {
  std::size_t page = 0;
  float x = 0, y = 0;
  std::size_t block = 0;
  bool operator==(const HeadingMarker&) const = default;
};

struct CommentMarker {
  std::size_t page = 0;
  float x = 0, y = 0;
  std::size_t block = 0;
  bool operator==(const CommentMarker&) const = default;
};

struct AlternateMarker {
  std::size_t page = 0;
  std::size_t block = 0;
  std::size_t versions = 0;  // the alternates and the wording in use
  std::size_t current = 0;   // the place of the wording in use, never past the alternates
  float x = 0, y = 0;
  bool rtl = false;
  bool operator==(const AlternateMarker&) const = default;
};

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

// Beside the first line of `block`: `gap` before its left end (left to right)
// or after its right end (right to left), at the line's middle.
std::optional<HeadingMarker> block_anchor_point(const MarkerGeometry& geometry, Language language, float gap,
                                                std::size_t index, const Block& block);

// Scene headings that are not blank.
std::vector<HeadingMarker> collect_heading_markers(const std::vector<Block>& blocks, PageWindow window,
                                                   const MarkerGeometry& geometry, Language language, float gap);
// Blocks with an open comment; y is the middle of the caret at their start.
std::vector<CommentMarker> collect_comment_markers(const std::vector<Block>& blocks, PageWindow window,
                                                   const MarkerGeometry& geometry, float x);
std::vector<AlternateMarker> collect_alternate_markers(const std::vector<Block>& blocks, PageWindow window,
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

// The entries of `list` on `page`, in order.
template <class Marker>
std::vector<Marker> collect_page_marks(const std::vector<Marker>& list, std::size_t page) {
  std::vector<Marker> out;
  for (const Marker& m : list)
    if (m.page == page) out.push_back(m);
  return out;
}
inline std::vector<HighlightRect> collect_page_rects(const std::vector<HighlightRect>& list, std::size_t page) {
  return collect_page_marks(list, page);
}
inline std::vector<AlternateMarker> collect_page_overlay_marks(const std::vector<AlternateMarker>& list,
                                                               std::size_t page) {
  return collect_page_marks(list, page);
}

}  // namespace qirt::view
