#pragma once
// Caret jumps and selections that need no page geometry: to a position, to
// the script's ends, a range in one block, everything, or both ends at once.
// None of them changes the script or records an edit; each clears the
// pending style and stops typing from merging.

#include "qirt/core/position.hpp"
#include "qirt/editor/editor.hpp"

#include <cstddef>

namespace qirt::editor {

// The caret to (block, offset), clamped to the script and to a character
// start; the anchor follows unless `extend`.
void move_caret_to(Editor& editor, std::size_t block, std::size_t offset, bool extend);
// (0, 0), or the end of the last block.
void move_caret_to_script_edge(Editor& editor, bool to_end, bool extend);
// Anchor at (block, start), caret at (block, end): a find match shown.
void select_range_in_block(Editor& editor, std::size_t block, std::size_t start, std::size_t end);
void select_all(Editor& editor);
// Each end clamped in its own block.
void set_selection(Editor& editor, std::size_t anchor_block, std::size_t anchor_offset,
                   std::size_t caret_block, std::size_t caret_offset);

// The earlier and the later of two positions (block first, then offset).
TextPos selection_start(TextPos anchor, TextPos caret);
TextPos selection_end(TextPos anchor, TextPos caret);

}  // namespace qirt::editor
