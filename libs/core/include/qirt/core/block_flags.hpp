#pragma once
// Per-block flags worked out over a stretch of the script only: a typesetter
// that knows which blocks an edit touched keeps the rest from its last run,
// and recomputes just the stretch the edit can reach. The whole-script forms
// (`Script::continued_cues`, `drama::block_directions`) are these over every
// block.

#include "qirt/core/model.hpp"

#include <cstddef>
#include <vector>

namespace qirt::script {

// out[i] for every i in [from, to) as `Script::continued_cues` gives it, when
// `from` is 0 or a scene heading: each scene decides its cues afresh.
// `out` holds at least `to` entries.
void continued_cues_between(const Script& script, std::size_t from, std::size_t to, std::vector<bool>& out);

}  // namespace qirt::script

namespace qirt::drama {

// rtl[i] for every i in [from, to) as `block_directions` gives it. A cue's
// direction depends on the block after it, so rtl[i] reads block i + 1 too.
// `rtl` holds at least `to` entries.
void block_directions_between(const Script& script, std::size_t from, std::size_t to, std::vector<bool>& rtl);

}  // namespace qirt::drama
