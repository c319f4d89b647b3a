/*
 * Reports and toggles text styles for the selection or, when it is collapsed, for the text to be
 * typed next. A collapsed toggle changes pending_style and leaves the script alone. Otherwise the
 * marks are changed on copies of the selected blocks, which replace_blocks commits as one edit.
 */
#include "qirt/editor/emphasis_toggle.hpp"

#include "qirt/core/emphasis.hpp"
#include "qirt/editor/caret.hpp"

#include <algorithm>

namespace qirt::editor {

namespace {

struct Span {
  TextPos start, end;
};

// Orders the two ends, since the caret may stand before the anchor, and clamps them so that the
// blocks can be indexed directly.
Span ordered_selection(const Editor& editor) {
  const TextPos a = clamp_position(editor.script, editor.anchor);
  const TextPos c = clamp_position(editor.script, editor.caret);
  return {selection_start(a, c), selection_end(a, c)};
}

// The selected byte range of block i.
std::pair<std::size_t, std::size_t> selected_part(const Editor& editor, const Span& span,
                                                  std::size_t i) {
  const std::size_t length = editor.script.blocks[i].text.size();
  const std::size_t from = i == span.start.block ? std::min(span.start.offset, length) : 0;
  const std::size_t to = i == span.end.block ? std::min(span.end.offset, length) : length;
  return {from, std::max(from, to)};
}

}  // namespace

bool selection_has_style(const Editor& editor, Emphasis style) {
  if (editor.script.blocks.empty()) return true;
  const Span span = ordered_selection(editor);
  for (std::size_t i = span.start.block; i <= span.end.block; ++i) {
    const auto [from, to] = selected_part(editor, span, i);
    const Block& b = editor.script.blocks[i];
    // Empty parts are passed over, so a blank block or a selection ending at offset 0 does not
    // make the style count as missing.
    if (from < to && !emphasis::range_has_style(b.marks, b.text.size(), from, to, style))
      return false;
  }
  return true;
}

Emphasis typing_style(const Editor& editor) {
  if (editor.pending_style) return *editor.pending_style;
  if (editor.script.blocks.empty()) return {};
  const TextPos caret = clamp_position(editor.script, editor.caret);
  const Block& b = editor.script.blocks[caret.block];
  // Typing continues the style of the byte before the caret: at offset 5, after a bold run from 0
  // to 5, byte 4 is looked up and bold goes on. At offset 0 the first byte decides.
  const std::size_t q = caret.offset == 0 ? 0 : caret.offset - 1;
  for (const Mark& run : emphasis::styled_runs(b.text.size(), b.marks))
    if (run.start <= q && q < run.end) return run.emphasis;
  return {};
}

Emphasis selection_emphasis(const Editor& editor) {
  if (editor.anchor == editor.caret) return typing_style(editor);
  return {selection_has_style(editor, {true, false, false}),
          selection_has_style(editor, {false, true, false}),
          selection_has_style(editor, {false, false, true})};
}

void toggle_emphasis(Editor& editor, Emphasis style) {
  if (editor.script.blocks.empty()) return;
  if (editor.anchor == editor.caret) {
    Emphasis next = typing_style(editor);
    if (style.bold) next.bold = !next.bold;
    if (style.italic) next.italic = !next.italic;
    if (style.underline) next.underline = !next.underline;
    editor.pending_style = next;
    return;
  }
  // A partly styled selection is styled throughout; the style is removed if all of it already has
  // it.
  const bool on = !selection_has_style(editor, style);
  const Span span = ordered_selection(editor);
  std::vector<Block> copies;
  for (std::size_t i = span.start.block; i <= span.end.block; ++i) {
    Block copy = editor.script.blocks[i];
    const auto [from, to] = selected_part(editor, span, i);
    if (from < to) copy.marks = emphasis::set_style(copy.marks, copy.text.size(), from, to, style, on);
    copies.push_back(std::move(copy));
  }
  const TextPos anchor = editor.anchor, caret = editor.caret;
  replace_blocks(editor, span.start.block, span.end.block + 1, std::move(copies), caret.block,
                 caret.offset, EditKind::Replacement);
  // replace_blocks collapses the selection, so it is put back. The old positions still hold
  // because only marks changed.
  editor.anchor = anchor;
  editor.caret = caret;
}

}  // namespace qirt::editor
