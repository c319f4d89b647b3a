#pragma once
// The text laid out for a block is not the block's own text: some kinds are
// shown in capitals, a continuing cue shows the continued word, and the layout
// text starts with a three-byte direction mark. The offset map translates
// byte offsets between the block text and the layout text.

#include "qirt/core/drama.hpp"
#include "qirt/core/model.hpp"
#include "qirt/layout/chunked_list.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qirt {

// Bytes of the direction mark that opens every layout text.
inline constexpr std::size_t direction_mark_bytes = 3;

struct OffsetMap {
  // (block offset, layout offset) at the start of each block character, then
  // (text_len, end of the display text before any suffix + 3). Empty when the
  // map is the identity plus the direction mark.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
  std::uint64_t text_len = 0;

  std::uint64_t to_layout(std::uint64_t block_offset) const;
  std::uint64_t to_block(std::uint64_t layout_offset) const;

  bool operator==(const OffsetMap&) const = default;
};

struct DisplayText {
  std::string text;         // without the direction mark
  std::vector<Mark> marks;  // the block's marks moved onto the display text
  OffsetMap map;

  bool operator==(const DisplayText&) const = default;
};

std::ostream& operator<<(std::ostream&, const OffsetMap&);

using OffsetMaps = ChunkedList<OffsetMap>;

}  // namespace qirt

namespace qirt::display {

// The block text, upper-cased when asked (full Unicode mapping), followed by
// a space and the suffix when one is given.
DisplayText display_text(std::string_view text, const std::vector<Mark>& marks, bool upper,
                         const std::optional<std::string>& suffix);

// The drama layout's display text, read from its pieces: literals inserted,
// text ranges shown, the block text between and after them hidden (its
// characters collapse onto where the next shown text starts). The map always
// keeps its pairs. The hidden tail and the final pair stand right after the
// last shown character, before a trailing literal such as a cue's colon. Ranges that end inside a character or reach back before
// text already consumed are cut to the nearest boundary rather than trusted.
DisplayText drama_display_text(std::string_view text, const std::vector<Mark>& marks,
                               const std::vector<DramaPiece>& pieces);

}  // namespace qirt::display
