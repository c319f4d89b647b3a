#pragma once
// The spoken lines of a stretch of script blocks: who says each line, what
// exactly is said, the block it came from and its direction.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/model.hpp"

namespace qirt {

struct ReadingLine {
  // Cleaned, never without a letter or digit.
  std::string text;
  // The canonical cue name; none: the narrator reads it.
  std::optional<std::string> speaker;
  // None only for the narrator's sample line.
  std::optional<std::size_t> block;
  // Synthesised as Urdu ("ur") when set, as English otherwise.
  bool right_to_left = false;
  bool operator==(const ReadingLine&) const = default;
};

std::string debug_text(const ReadingLine&);
std::ostream& operator<<(std::ostream&, const ReadingLine&);

}  // namespace qirt

namespace qirt::text {

// A copy without U+200E, U+200F, U+061C and U+2066 to U+2069.
std::string strip_bidi_marks(std::string_view s);

}  // namespace qirt::text

namespace qirt::readthrough {

// The lines of blocks [from, min(to, block count)), in block order.
std::vector<ReadingLine> build_lines(const Script& script, std::size_t from, std::size_t to);
// Direction marks dropped, white space runs made single spaces, trimmed.
std::string clean_line_text(std::string_view s);
// How many lines from `i` on belong to line i's scene.
std::size_t lines_left_in_scene(const std::vector<Block>& blocks, const std::vector<ReadingLine>& lines,
                                std::size_t i);

}  // namespace qirt::readthrough
