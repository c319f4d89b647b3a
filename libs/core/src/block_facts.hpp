#pragma once
// What the whole-script summaries (word count, who speaks, places) read of
// each block, kept from one call to the next for the calling thread's last
// block list: after a keystroke only the edited block is read again. The
// figures of a block depend on nothing but its kind and text (and, for a
// place, the script's vocabulary), so the summaries come out as a pass over
// the blocks themselves would give them.

#include "qirt/core/script_figures.hpp"

#include <vector>

namespace qirt::stats::detail {

// One entry per block, in block order; places are filled when `places` is
// set, with that vocabulary. Valid until the calling thread's next call.
// Kept by kind and text alone, so the scene numbers there may be stale.
const std::vector<BlockFigures>& block_facts(const std::vector<Block>& blocks, const Vocabulary* places);

// The summaries of a script from its blocks' figures.
std::vector<CharacterStats> characters_of(const std::vector<BlockFigures>& blocks, const std::vector<Profile>& profiles);
std::vector<PlaceScenes> places_of(const std::vector<BlockFigures>& blocks);
// The order of `per_character`: most cues, then most words, then the first cue.
bool speaks_more(const CharacterStats& a, const CharacterStats& b);

}  // namespace qirt::stats::detail
