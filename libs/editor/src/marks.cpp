/*
 * Moves the faulty ends of emphasis runs outward to character boundaries, for a block's text and
 * its alternates alike, and leaves sound runs unchanged.
 */
#include "marks.hpp"

#include <algorithm>

#include "qirt/core/text.hpp"

namespace qirt::marks {

void snap(std::string_view t, std::vector<Mark>& marks) {
  const auto on_boundary = [&](const Mark& m) {
    return m.start <= m.end && m.end <= t.size() && text::is_char_boundary(t, m.start) &&
           text::is_char_boundary(t, m.end);
  };
  // Sound lists return here without allocating.
  if (std::all_of(marks.begin(), marks.end(), on_boundary)) return;
  std::vector<Mark> kept;
  kept.reserve(marks.size());
  for (Mark m : marks) {
    if (on_boundary(m)) {
      kept.push_back(m);
      continue;
    }
    // Offsets are cut to the text's size before rounding. A reversed ASCII run such as 5 to 3 is
    // dropped.
    m.start = text::floor_boundary(t, std::min(m.start, t.size()));
    m.end = text::ceil_boundary(t, std::min(m.end, t.size()));
    if (m.start < m.end) kept.push_back(m);
  }
  marks = std::move(kept);
}

void snap_block(Block& block) {
  snap(block.text, block.marks);
  for (Alternate& alternate : block.alternates) snap(alternate.text, alternate.marks);
}

}  // namespace qirt::marks
