/*
 * Places the caret and the selection, by position, by a point on a page, or by a step through the
 * typeset lines. Movements end in move_caret, while whole selections go through set_ends, which
 * sets both ends together. Vertical moves share a remembered column and visual moves a remembered
 * side of a wrap, both held in the editor. The functions taking a TypesetScript read positions
 * from it and bound them by the script before they index blocks.
 */
#include "qirt/editor/caret.hpp"

#include <algorithm>

namespace qirt::editor {

namespace {

// Both ends set at once: the selection operations leave the visual cache and
// the remembered column alone.
void set_ends(Editor& editor, TextPos anchor, TextPos caret) {
  editor.pending_style.reset();
  editor.anchor = clamp_position(editor.script, anchor);
  editor.caret = clamp_position(editor.script, caret);
  editor.history.merge_open = false;
}

// Also 0 for an empty script, so a caller must check for blocks before indexing with the result.
std::size_t last_block(const Editor& editor) {
  return editor.script.blocks.empty() ? 0 : editor.script.blocks.size() - 1;
}

}  // namespace

void move_caret_to(Editor& editor, std::size_t block, std::size_t offset, bool extend) {
  move_caret(editor, TextPos{block, offset}, extend);
}

void move_caret_to_script_edge(Editor& editor, bool to_end, bool extend) {
  if (!to_end || editor.script.blocks.empty()) {
    move_caret(editor, TextPos{0, 0}, extend);
    return;
  }
  const std::size_t last = last_block(editor);
  move_caret(editor, TextPos{last, editor.script.blocks[last].text.size()}, extend);
}

// `start` becomes the anchor and `end` the caret; the offsets are clamped in set_ends.
void select_range_in_block(Editor& editor, std::size_t block, std::size_t start, std::size_t end) {
  const std::size_t b = std::min(block, last_block(editor));
  set_ends(editor, TextPos{b, start}, TextPos{b, end});
}

void select_all(Editor& editor) {
  const std::size_t last = last_block(editor);
  const std::size_t length = editor.script.blocks.empty() ? 0 : editor.script.blocks[last].text.size();
  set_ends(editor, TextPos{0, 0}, TextPos{last, length});
}

void set_selection(Editor& editor, std::size_t anchor_block, std::size_t anchor_offset,
                   std::size_t caret_block, std::size_t caret_offset) {
  set_ends(editor, TextPos{anchor_block, anchor_offset}, TextPos{caret_block, caret_offset});
}


}  // namespace qirt::editor

namespace qirt::editor {

namespace {

// Both ends at once, each clamped in its own block.
void select_in_block(Editor& editor, std::size_t block, std::size_t start, std::size_t end) {
  select_range_in_block(editor, block, start, end);
}

bool is_rtl_block(const Editor& editor, std::size_t block) {
  return editor.script.blocks[block].is_rtl(editor.script.settings.language);
}

// The side the last visual move left the caret on, while it still stands
// there: at a wrap that decides which of the two lines holds it.
Affinity caret_affinity(const Editor& editor, TextPos caret) {
  // The remembered side counts only while its position equals the caret; after a move by other
  // means the caret falls back to the line after the wrap.
  return editor.visual_cache && editor.visual_cache->second && editor.visual_cache->first == caret
             ? Affinity::Upstream
             : Affinity::Downstream;
}

}  // namespace

void place_caret_at_point(Editor& editor, const TypesetScript& ts, std::size_t page, float x,
                          float y, bool extend) {
  const auto hit = locate::hit_test(ts, page, x, y);
  // A miss leaves the caret, the selection and the remembered column as they were.
  if (!hit) return;
  editor.sticky_x.reset();
  move_caret(editor, TextPos{hit->block, hit->offset}, extend);
}

void select_word_at_point(Editor& editor, const TypesetScript& ts, std::size_t page, float x,
                          float y) {
  const auto word = locate::word_at_point(ts, page, x, y);
  if (!word || editor.script.blocks.empty()) return;
  select_in_block(editor, word->block, word->start, word->end);
}

void select_block_at_point(Editor& editor, const TypesetScript& ts, std::size_t page, float x,
                           float y) {
  const auto hit = locate::hit_test(ts, page, x, y);
  if (!hit || editor.script.blocks.empty()) return;
  // The block number comes from the layout, so it is bounded by the script before it is used as an
  // index.
  const std::size_t block = std::min(hit->block, editor.script.blocks.size() - 1);
  select_in_block(editor, block, 0, editor.script.blocks[block].text.size());
}

void move_caret_vertically(Editor& editor, const TypesetScript& ts, bool down, bool extend) {
  if (editor.script.blocks.empty()) return;
  const TextPos caret = clamp_position(editor.script, editor.caret);
  // From the line the caret is drawn on: after End on a wrapped line that
  // is the line before the wrap, not the next one.
  const auto rect = locate::caret_rect_with_affinity(ts, caret.block, caret.offset,
                                                     caret_affinity(editor, caret));
  if (!rect) return;
  // The column of the first vertical move is kept through the following ones: from x 200 through a
  // line ending at 80, the next line is again searched at 200.
  const float x = editor.sticky_x.value_or(rect->x);
  TextPos target;
  if (const auto line = locate::line_above_or_below(ts, *rect, down, x)) {
    const TextPos at = locate::offset_at_x_in_line(ts, *line, x);
    target = {at.block, at.offset};
  } else if (down) {
    // With no line below, the caret goes to the end of the script; with none above, to its start.
    const std::size_t last = editor.script.blocks.size() - 1;
    target = {last, editor.script.blocks[last].text.size()};
  } else {
    target = {0, 0};
  }
  move_caret(editor, target, extend);
  // Stored after the move, so the column is x whatever move_caret did to it.
  editor.sticky_x = x;
}

void move_caret_visually(Editor& editor, const TypesetScript& ts, bool right, CaretUnit unit,
                         bool extend) {
  editor.sticky_x.reset();
  if (editor.script.blocks.empty()) return;
  const TextPos caret = clamp_position(editor.script, editor.caret);
  const std::size_t b = caret.block;
  const bool rtl = is_rtl_block(editor, b);
  // Right means onward in a left-to-right block and back in a right-to-left one.
  const bool forward = right != rtl;

  // A plain step with a selection only collapses it, to the end lying in the direction of travel.
  // Word and line-edge steps, and extending ones, start from the caret instead.
  if (!extend && unit == CaretUnit::Grapheme && editor.anchor != editor.caret) {
    const TextPos a = clamp_position(editor.script, editor.anchor);
    const TextPos to = forward ? selection_end(a, caret) : selection_start(a, caret);
    move_caret(editor, to, false);
    return;
  }
  // Without a layout for this block the caret stays, though the remembered column is already gone.
  if (b >= ts.block_maps.size() || b >= ts.layouts.size() || !ts.layouts[b]) return;
  const ShapedText& text = *ts.layouts[b];
  const OffsetMap& map = ts.block_maps[b];

  // The cursor functions count in offsets of the laid-out text, so the map converts the caret on
  // the way in and the result on the way out.
  const LayoutCursor from{std::size_t(map.to_layout(caret.offset)), caret_affinity(editor, caret)};
  LayoutCursor to = from;
  switch (unit) {
    case CaretUnit::Grapheme: to = cursor::move_visually(text, from, right); break;
    case CaretUnit::Word: to = cursor::move_word_visually(text, from, right); break;
    case CaretUnit::LineEdge: {
      // The line's start is on the left in a left-to-right block and on the right in a
      // right-to-left one, hence start when `right` and `rtl` agree.
      const auto edge = right == rtl ? cursor::line_start(text, from) : cursor::line_end(text, from);
      if (edge) to = *edge;
      break;
    }
  }
  const std::size_t n = std::size_t(map.to_block(to.index));
  TextPos target{b, caret.offset};
  // An unchanged offset has two meanings. At a line edge, or when only the side of a wrap changed,
  // the caret stays in place; otherwise the step ran into the block's edge and goes on into the
  // neighbouring block, if there is one.
  if (n != caret.offset) {
    target = {b, n};
  } else if (unit == CaretUnit::LineEdge || to.affinity != from.affinity) {
    target = {b, caret.offset};
  } else if (forward) {
    if (b + 1 < editor.script.blocks.size()) target = {b + 1, 0};
  } else if (b > 0) {
    target = {b - 1, editor.script.blocks[b - 1].text.size()};
  }
  move_caret(editor, target, extend);
  // Keyed by the caret as stored after the move, so that caret_affinity finds it again. A step
  // into another block remembers no side here.
  if (editor.caret.block == b)
    editor.visual_cache = std::pair{editor.caret, to.affinity == Affinity::Upstream};
}

void move_caret_to_line_edge(Editor& editor, const TypesetScript& ts, bool end, bool extend) {
  if (editor.script.blocks.empty()) return;
  const std::size_t b = std::min(editor.caret.block, editor.script.blocks.size() - 1);
  // End in a right-to-left block asks for the left edge, which move_caret_visually turns back into
  // the line's end.
  move_caret_visually(editor, ts, end != is_rtl_block(editor, b), CaretUnit::LineEdge, extend);
}

}  // namespace qirt::editor
