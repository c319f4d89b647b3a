#pragma once
// Comparing an older and a newer state of a script: which newer blocks are new
// or changed, an aligned list of block changes for the side-by-side view, and
// a word-by-word comparison of one changed block's texts.
//
// Blocks are equal when `Block::same_content` holds. The alignment is a
// longest-common-subsequence table; above a size limit the block comparisons
// fall back to a greedy match and the word comparison to whole-text segments,
// so memory stays bounded.

#include "qirt/core/model.hpp"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qirt::diff {

// Largest product of the middle lengths (after the common start and end are
// stripped) for which the block comparisons still build the table.
inline constexpr std::uint64_t max_block_table = 4'000'000;
// Largest product of the token counts that is still compared word by word.
inline constexpr std::uint64_t max_token_table = 250'000;

struct ChangedBlocks {
  std::vector<bool> changed;  // one per newer block: new or changed
  std::size_t removed = 0;    // older middle blocks left without an equal newer one

  bool operator==(const ChangedBlocks&) const = default;
};

// One entry of an aligned comparison; indices point into the full older and
// newer lists.
struct BlockChange {
  struct Same {
    std::size_t older = 0;
    std::size_t newer = 0;
    bool operator==(const Same&) const = default;
  };
  // The older block was edited into the newer one (same kind, other content).
  struct Changed {
    std::size_t older = 0;
    std::size_t newer = 0;
    bool operator==(const Changed&) const = default;
  };
  struct Removed {
    std::size_t older = 0;
    bool operator==(const Removed&) const = default;
  };
  struct Added {
    std::size_t newer = 0;
    bool operator==(const Added&) const = default;
  };
  using Value = std::variant<Same, Changed, Removed, Added>;

  template <class T>
    requires std::is_constructible_v<Value, T>
  BlockChange(T change) : value(std::move(change)) {}

  Value value;
  bool operator==(const BlockChange&) const = default;
};

enum class SegmentKind : std::uint8_t { Same, Removed, Added };

struct WordSegment {
  SegmentKind kind = SegmentKind::Same;
  std::string text;
  bool operator==(const WordSegment&) const = default;
};

// `old` holds Same and Removed segments and reads back as the older text;
// `new_` holds Same and Added segments and reads back as the newer text.
struct WordDiff {
  std::vector<WordSegment> old;
  std::vector<WordSegment> new_;
  bool operator==(const WordDiff&) const = default;
};

ChangedBlocks changed_blocks(const std::vector<Block>& older, const std::vector<Block>& newer);
std::vector<BlockChange> scene_diff(const std::vector<Block>& older,
                                    const std::vector<Block>& newer);
WordDiff element_diff(std::string_view older, std::string_view newer);

// Each token is a word with the white space after it; white space at the very
// start of the text is a token of its own. The views point into `text`.
std::vector<std::string_view> word_tokens(std::string_view text);
// Appends to the last segment when it has the same kind; never adds an empty one.
void push_segment(std::vector<WordSegment>& segments, SegmentKind kind, std::string_view text);

std::ostream& operator<<(std::ostream&, const ChangedBlocks&);
std::ostream& operator<<(std::ostream&, const BlockChange&);
std::ostream& operator<<(std::ostream&, SegmentKind);
std::ostream& operator<<(std::ostream&, const WordSegment&);
std::ostream& operator<<(std::ostream&, const WordDiff&);

}  // namespace qirt::diff
