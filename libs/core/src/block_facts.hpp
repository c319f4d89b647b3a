#pragma once
// What the whole-script summaries (word count, who speaks, places) read of
// each block, worked out once per block text and kept from one call to the
// next: after a keystroke only the edited block is read again. The facts of
// a block depend on nothing but its kind and text (and, for a place, the
// script's vocabulary), so the summaries come out as a pass over the blocks
// themselves would give them.

#include "qirt/core/model.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qirt::stats::detail {

struct BlockFacts {
  BlockKind kind = BlockKind::Action;
  std::string text;  // the block's text, which the facts belong to
  std::size_t words = 0;
  // A character cue's name (`script::cue_name`) and that name upper-cased.
  std::string cue, cue_upper;
  // A scene heading's upper-cased place (`heading::place`) under the
  // vocabulary of the facts' list.
  std::optional<std::string> place;
};

// One entry per block, in block order; places are filled when `places` is
// set, with that vocabulary. Valid until the calling thread's next call.
const std::vector<BlockFacts>& block_facts(const std::vector<Block>& blocks, const Vocabulary* places);

}  // namespace qirt::stats::detail
