#pragma once
// The report's small pure pieces: CSV fields, episode-range texts, the
// portions of the share bar and the episodes a character appears in.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qirt::report {

// Each cell as a CSV field: quoted, with quotes doubled, when it holds a
// double quote, comma, line feed or carriage return; else as it is.
std::vector<std::string> csv_field(const std::vector<std::string>& cells);

// "{first}–{last}", or one number for a single episode, in the interface's digits.
std::vector<std::string> episode_range_text(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges,
                                            bool urdu);

// The share-bar portion of `value` out of `total`: round(value/total × 1000)
// kept within 12..65535; 0 for a value that is not above 0.
std::uint16_t share_portion(float value, float total);

// The positions in [start, end) whose count is not 0.
std::vector<std::size_t> collect_episodes_with_character(const std::vector<std::uint32_t>& counts, std::size_t start,
                                                         std::size_t end);

}  // namespace qirt::report
