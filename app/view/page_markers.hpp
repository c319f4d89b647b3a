#pragma once
// The clickable margin markers of the page overlay, for the blocks on the
// pages near the viewport, and each page's share of them.

#include <cstddef>
#include <vector>

#include "app/view/page_window.hpp"
#include "qirt/core/model.hpp"
#include "qirt/layout/typeset.hpp"

namespace qirt::view {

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

// Blocks with an open comment; y is the middle of the caret at their start.
std::vector<CommentMarker> collect_comment_markers(const std::vector<Block>& blocks, PageWindow window,
                                                   const TypesetScript& layout, float x);
std::vector<AlternateMarker> collect_alternate_markers(const std::vector<Block>& blocks, PageWindow window,
                                                       const TypesetScript& layout, float x, bool rtl);

// The entries of `list` on `page`, in order.
template <class Marker>
std::vector<Marker> collect_page_marks(const std::vector<Marker>& list, std::size_t page) {
  std::vector<Marker> out;
  for (const Marker& m : list)
    if (m.page == page) out.push_back(m);
  return out;
}

}  // namespace qirt::view
