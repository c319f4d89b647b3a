/*
 * Finds where markers and search highlights belong on the laid-out pages. The collectors share one
 * path: `blocks_near` narrows the script to a range of blocks, `in_window` tests each candidate's
 * page exactly, and `MarkerGeometry` turns the block into page coordinates. A block without a
 * position in the layout yields no marker. `VisibleMatchRects` does the same for find matches, but
 * one rectangle at a time.
 */
#include "app/view/page_markers.hpp"

#include <algorithm>

#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/layout/page_labels.hpp"

namespace qirt::view {

std::optional<std::size_t> MarkerGeometry::page_of_block(std::size_t block) const {
  return typeset::page_of_block(layout_, block);
}

std::optional<CaretRect> MarkerGeometry::start_caret(std::size_t block) const {
  return locate::caret_rect(layout_, block, 0);
}

// The caret at offset 0 names the page; the text items of that page are then searched for the
// block's topmost line. A block continuing on later pages is thus measured only where it starts.
std::optional<LinePlace> MarkerGeometry::first_line(std::size_t block) const {
  const std::optional<CaretRect> caret = start_caret(block);
  if (!caret || caret->page >= layout_.pages.size()) return std::nullopt;
  std::optional<LinePlace> top;
  for (const DisplayItem& item : layout_.pages[caret->page].items) {
    if (item.kind != DisplayItemKind::Text || item.index != block || item.layout >= layout_.layouts.size()) continue;
    const SharedText& text = layout_.layouts[item.layout];
    if (!text) continue;
    // Bounded by the item's own range and by the text's line count, so a range reaching past the
    // text is cut short.
    for (std::uint64_t j = item.first_line; j < item.end_line && j < text->line_count(); ++j) {
      const LineBox& box = text->line(j);
      const float left = item.x + box.x;
      // Trailing space is left out of the right edge: item x 100, box x 20, advance 200 and
      // trailing space 5 give 120 to 315. The floor of 0 keeps a line of spaces from ending left
      // of its start.
      const LinePlace line{caret->page, item.y + box.top, item.y + box.bottom, left,
                           left + std::max(box.advance - box.trailing_space, 0.0f)};
      if (!top || line.top < top->top) top = line;
    }
  }
  return top;
}

std::vector<HighlightRect> MarkerGeometry::range_rects(const FindMatch& match) const {
  return locate::selection_rects(layout_, match.block, match.start, match.block, match.end);
}

namespace {

bool in_window(const MarkerGeometry& geometry, PageWindow window, std::size_t block) {
  return window.holds_block_on(geometry.page_of_block(block));
}

}  // namespace

BlockSpan blocks_near(const TypesetScript& layout, PageWindow window, std::size_t blocks) {
  // A block counts when it starts on a window page or the page before one,
  // and it starts on the first page holding a line of it: every such block
  // has a line on pages [start - 1, end).
  const std::size_t first_page = window.start > 0 ? window.start - 1 : 0;
  const std::size_t end_page = std::min(window.end, layout.pages.size());
  // Starts inverted, so pages without text items leave `first` at or above `end` and the result is
  // the empty span. The span covers everything between the lowest and highest index found, hence
  // the callers' own window test.
  BlockSpan span{blocks, 0};
  for (std::size_t p = first_page; p < end_page; ++p)
    for (const DisplayItem& item : layout.pages[p].items) {
      if (item.kind != DisplayItemKind::Text) continue;
      span.first = std::min<std::size_t>(span.first, item.index);
      span.end = std::max<std::size_t>(span.end, item.index + 1);
    }
  // Keeps the callers' `blocks[b]` in range if the layout names more blocks than the script holds.
  span.end = std::min(span.end, blocks);
  if (span.first >= span.end) return {0, 0};
  return span;
}

// The marker sits before the start of the line, vertically centred: for a line from 100 to 300 and
// a gap of 12, x is 88, or 312 for a right-to-left block.
std::optional<BlockMarker> block_anchor_point(const MarkerGeometry& geometry, Language language, float gap,
                                                std::size_t index, const Block& block) {
  const std::optional<LinePlace> line = geometry.first_line(index);
  if (!line) return std::nullopt;
  const float x = block.is_rtl(language) ? line->right + gap : line->left - gap;
  return BlockMarker{line->page, x, (line->top + line->bottom) / 2, index};
}

std::vector<BlockMarker> collect_heading_markers(const std::vector<Block>& blocks, PageWindow window,
                                                 const MarkerGeometry& geometry, Language language, float gap) {
  std::vector<BlockMarker> out;
  const BlockSpan near = blocks_near(geometry.layout(), window, blocks.size());
  for (std::size_t b = near.first; b < near.end; ++b) {
    const Block& block = blocks[b];
    // Blank headings get no marker, and the cheap tests come before the page lookup.
    if (block.kind != BlockKind::SceneHeading || text::trim(block.text).empty() || !in_window(geometry, window, b))
      continue;
    if (std::optional<BlockMarker> m = block_anchor_point(geometry, language, gap, b, block)) out.push_back(*m);
  }
  return out;
}

std::vector<BlockMarker> collect_comment_markers(const std::vector<Block>& blocks, PageWindow window,
                                                 const MarkerGeometry& geometry, float x) {
  std::vector<BlockMarker> out;
  const BlockSpan near = blocks_near(geometry.layout(), window, blocks.size());
  for (std::size_t b = near.first; b < near.end; ++b) {
    const auto& comments = blocks[b].comments;
    // `all_of` is true for an empty list, so this skips blocks without comments as well as those
    // with every comment resolved.
    if (std::all_of(comments.begin(), comments.end(), [](const Comment& c) { return c.resolved; })) continue;
    if (!in_window(geometry, window, b)) continue;
    if (auto caret = geometry.start_caret(b)) out.push_back({caret->page, x, (caret->top + caret->bottom) / 2, b});
  }
  return out;
}

std::vector<AlternatesMarker> collect_alternate_markers(const std::vector<Block>& blocks, PageWindow window,
                                                        const MarkerGeometry& geometry, float x, bool rtl) {
  std::vector<AlternatesMarker> out;
  const BlockSpan near = blocks_near(geometry.layout(), window, blocks.size());
  for (std::size_t b = near.first; b < near.end; ++b) {
    const Block& block = blocks[b];
    if (block.alternates.empty() || !in_window(geometry, window, b)) continue;
    if (auto caret = geometry.start_caret(b)) {
      // As the wordings list places it: a stored place past the end is the last.
      const std::size_t current = std::min(block.alternate_at, block.alternates.size());
      // The count includes one wording beyond the stored alternates: two alternates make 3, with
      // `current` between 0 and 2.
      out.push_back({caret->page, b, block.alternates.size() + 1, current, x, (caret->top + caret->bottom) / 2, rtl});
    }
  }
  return out;
}

std::optional<HighlightRect> VisibleMatchRects::next() {
  // Loops because a match may be outside the window or give no rectangles; both leave `pending_`
  // empty and lead on to the next match. Once the matches run out, further calls keep returning
  // nothing.
  while (at_ == pending_.size()) {
    if (match_ == matches_.size()) return std::nullopt;
    const FindMatch& m = matches_[match_++];
    pending_.clear();
    at_ = 0;
    if (in_window(geometry_, window_, m.block)) pending_ = geometry_.range_rects(m);
  }
  return pending_[at_++];
}

// Drains `next`, so it returns only what is left, and a second call gives an empty list.
std::vector<HighlightRect> VisibleMatchRects::all() {
  std::vector<HighlightRect> out;
  while (std::optional<HighlightRect> r = next()) out.push_back(*r);
  return out;
}

}  // namespace qirt::view
