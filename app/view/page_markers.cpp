#include "app/view/page_markers.hpp"

#include <algorithm>

#include "qirt/layout/locate.hpp"
#include "qirt/layout/page_labels.hpp"

namespace qirt::view {
namespace {

// The caret at the block's start, asked only for blocks in the window.
std::optional<CaretRect> start_caret(const TypesetScript& layout, std::size_t block, PageWindow window) {
  if (!window.holds_block_on(typeset::page_of_block(layout, block))) return std::nullopt;
  return locate::caret_rect(layout, block, 0);
}

}  // namespace

std::vector<CommentMarker> collect_comment_markers(const std::vector<Block>& blocks, PageWindow window,
                                                   const TypesetScript& layout, float x) {
  std::vector<CommentMarker> out;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const auto& comments = blocks[b].comments;
    if (std::all_of(comments.begin(), comments.end(), [](const Comment& c) { return c.resolved; })) continue;
    if (auto caret = start_caret(layout, b, window)) out.push_back({caret->page, x, (caret->top + caret->bottom) / 2, b});
  }
  return out;
}

std::vector<AlternateMarker> collect_alternate_markers(const std::vector<Block>& blocks, PageWindow window,
                                                       const TypesetScript& layout, float x, bool rtl) {
  std::vector<AlternateMarker> out;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const Block& block = blocks[b];
    if (block.alternates.empty()) continue;
    if (auto caret = start_caret(layout, b, window)) {
      // As the wordings list places it: a stored place past the end is the last.
      const std::size_t current = std::min(block.alternate_at, block.alternates.size());
      out.push_back({caret->page, b, block.alternates.size() + 1, current, x, (caret->top + caret->bottom) / 2, rtl});
    }
  }
  return out;
}

}  // namespace qirt::view
