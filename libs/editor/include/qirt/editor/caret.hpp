#pragma once
// The caret and the selection: jumps to a position, to the script's ends, a
// range in one block, everything or both ends at once; and the moves that
// read the typeset pages (clicks, up and down, left and right in screen
// order, Home and End). None of them changes the script or records an edit;
// each clears the pending style and stops typing from merging.

#include "qirt/core/position.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/layout/locate.hpp"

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
inline TextPos selection_start(TextPos anchor, TextPos caret) { return Selection{anchor, caret}.start(); }
inline TextPos selection_end(TextPos anchor, TextPos caret) { return Selection{anchor, caret}.end(); }

}  // namespace qirt::editor

// The operations that read the typeset pages.

namespace qirt {

// The step of a visual caret move.
enum class CaretUnit : std::uint8_t { Grapheme, Word, LineEdge };

}  // namespace qirt

namespace qirt::editor {

// A click (extend: a shift-click); nothing when no text is near.
void place_caret_at_point(Editor& editor, const TypesetScript& ts, std::size_t page, float x,
                          float y, bool extend);
void select_word_at_point(Editor& editor, const TypesetScript& ts, std::size_t page, float x,
                          float y);
void select_block_at_point(Editor& editor, const TypesetScript& ts, std::size_t page, float x,
                           float y);
// Up and down, keeping the remembered column across short lines.
void move_caret_vertically(Editor& editor, const TypesetScript& ts, bool down, bool extend);
// Left and right in the order the text stands on screen.
void move_caret_visually(Editor& editor, const TypesetScript& ts, bool right, CaretUnit unit,
                         bool extend);
// Home and End: the logical start or end of the visual line.
void move_caret_to_line_edge(Editor& editor, const TypesetScript& ts, bool end, bool extend);

}  // namespace qirt::editor
