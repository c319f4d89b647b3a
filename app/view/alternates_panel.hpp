#pragma once
// The alternates panel: every wording of one line, the one in use marked,
// the others to put in use or delete.

#include <cstddef>
#include <string>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The cue of a speech line's character, else the place of its scene (the
// heading's text when it has none); empty before the first scene heading.
std::string alternates_context(const Script& script, std::size_t block);

// The position of the wording in use among the block's wordings; an
// `alternate_at` past the end counts as the last position, as the wordings
// themselves are ordered.
std::size_t wording_in_use(const Block& block);

// The backdrop and the panel; only the backdrop when the block is gone.
gui::Element view_alternates_panel(const App& app);

}  // namespace qirt::view
