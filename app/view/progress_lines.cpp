/*
 * Splits a run of lines into n nearly even segments and tells whether a segment is read, current
 * or still ahead.
 */
#include "app/view/progress_lines.hpp"

#include <algorithm>

namespace qirt::readthrough {

std::optional<SegmentLines> progress_segment_lines(std::uint32_t first_line, std::uint32_t lines, std::uint32_t n,
                                                   std::uint32_t i) {
  if (n == 0 || i >= n) return std::nullopt;
  const std::uint64_t c = lines;
  const std::uint64_t first = first_line + i * c / n;
  const std::uint64_t end = std::max<std::uint64_t>(first_line + (i + 1) * c / n, first + 1);
  return SegmentLines{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end - 1)};
}

SegmentState progress_segment_state(SegmentLines lines, std::optional<std::uint32_t> current) {
  if (!current) return SegmentState::Ahead;
  if (*current >= lines.first && *current <= lines.last) return SegmentState::Current;
  return *current > lines.last ? SegmentState::Read : SegmentState::Ahead;
}

}  // namespace qirt::readthrough
