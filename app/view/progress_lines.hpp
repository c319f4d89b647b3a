#pragma once
// Which lines each segment of the read-through panel's progress strip
// covers, and how it shows.

#include <cstdint>
#include <optional>

namespace qirt::readthrough {

struct SegmentLines {
  std::uint32_t first = 0, last = 0;  // both included
  bool operator==(const SegmentLines&) const = default;
};
// Segment i of n over `lines` lines from `first_line`; none when n is 0.
std::optional<SegmentLines> progress_segment_lines(std::uint32_t first_line, std::uint32_t lines, std::uint32_t n,
                                                   std::uint32_t i);

enum class SegmentState : std::uint8_t { Ahead, Current, Read };
SegmentState progress_segment_state(SegmentLines lines, std::optional<std::uint32_t> current);

}  // namespace qirt::readthrough
