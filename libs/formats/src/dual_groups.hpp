#pragma once
// Dual-dialogue pairs as the writers see them: a cue and its speech, directly
// followed by a cue marked dual and its speech.

#include <optional>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/core/script.hpp"

namespace qirt::formats_detail {

// The index after the speech blocks that start at `at`.
inline std::size_t after_speech(const std::vector<Block>& blocks, std::size_t at) {
  while (at < blocks.size() && script::speaks_under_cue(blocks[at].kind)) ++at;
  return at;
}

// The end (exclusive) of the pair that starts at cue `i`: the second cue and
// the speech directly after it; none when block `i` starts no pair. The first
// cue's own dual flag is not looked at.
inline std::optional<std::size_t> dual_group_end(const std::vector<Block>& blocks, std::size_t i) {
  if (i + 1 >= blocks.size() || blocks[i].kind != BlockKind::Character) return std::nullopt;
  const std::size_t k = after_speech(blocks, i + 1);
  if (k >= blocks.size() || blocks[k].kind != BlockKind::Character || !blocks[k].dual) {
    return std::nullopt;
  }
  return after_speech(blocks, k + 1);
}

}  // namespace qirt::formats_detail
