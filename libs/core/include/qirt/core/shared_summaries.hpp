#pragma once
// Summaries handed out shared: while what a list is made of has not changed
// since the calling thread's last call, the same list comes back, and
// nothing is built again.

#include "qirt/core/stats.hpp"

#include <memory>
#include <vector>

namespace qirt::stats {

// `scenes_by_place(script)`, the same list while every heading with a place
// keeps its block and its place.
std::shared_ptr<const std::vector<PlaceScenes>> shared_scenes_by_place(const Script& script);

// `per_character(script)`, the same list while the profiles and every block it
// reads keep what it reads of them: a cue's name, the words of the dialogue
// and lyrics, and which blocks end a speech. Typing in action or a heading
// builds nothing.
std::shared_ptr<const std::vector<CharacterStats>> shared_per_character(const Script& script);

}  // namespace qirt::stats
