// Bold, italic and underline from the format buttons: toggled over the
// selection, or kept as the pending style at a collapsed caret.
#include <algorithm>

#include "qirt/core/emphasis.hpp"
#include "qirt/editor/editor.hpp"

namespace qirt::editor {

namespace {

// The selection with both ends clamped to the script, start first.
struct Span {
  TextPos start;
  TextPos end;
};
Span clamped_span(const Editor& editor) {
  const Selection sel{clamp_position(editor.script, editor.anchor),
                      clamp_position(editor.script, editor.caret)};
  return {sel.start(), sel.end()};
}

// The selected byte range of block `i`, which lies in the span.
std::pair<std::size_t, std::size_t> selected_part(const Editor& editor, const Span& span,
                                                  std::size_t i) {
  // For a span from block 2, offset 5, to block 4, offset 3, this gives block 2 from 5 to its end,
  // block 3 whole, and block 4 from 0 to 3.
  const std::size_t from = i == span.start.block ? span.start.offset : 0;
  const std::size_t to = i == span.end.block ? span.end.offset : editor.script.blocks[i].text.size();
  return {from, to};
}

// Compares clamped positions, so two different ends beyond the script can still count as one
// caret.
bool collapsed(const Editor& editor) {
  return clamp_position(editor.script, editor.anchor) == clamp_position(editor.script, editor.caret);
}

}  // namespace

bool selection_has_style(const Editor& editor, Emphasis style) {
  if (editor.script.blocks.empty()) return false;
  const Span span = clamped_span(editor);
  for (std::size_t i = span.start.block; i <= span.end.block; ++i) {
    const auto [from, to] = selected_part(editor, span, i);
    // Empty parts have no text to judge and are skipped, so a selection covering only empty blocks
    // answers true.
    if (from >= to) continue;
    const Block& b = editor.script.blocks[i];
    if (!emphasis::range_has_style(b.marks, b.text.size(), from, to, style)) return false;
  }
  return true;
}

// A pending style wins over the text. Otherwise the byte before the caret decides, so typing on
// after a bold run 0 to 4 stays bold; at offset 0 the first byte is used.
Emphasis typing_style(const Editor& editor) {
  if (editor.pending_style) return *editor.pending_style;
  if (editor.script.blocks.empty()) return {};
  const TextPos at = clamp_position(editor.script, editor.caret);
  const Block& b = editor.script.blocks[at.block];
  const std::size_t q = at.offset == 0 ? 0 : at.offset - 1;
  for (const Mark& run : emphasis::styled_runs(b.text.size(), b.marks))
    if (run.start <= q && q < run.end) return run.emphasis;
  return {};
}

// Asks about one style at a time: a selection that is all bold but only partly italic reports bold
// and not italic.
Emphasis selection_emphasis(const Editor& editor) {
  if (collapsed(editor)) return typing_style(editor);
  return {selection_has_style(editor, {true, false, false}),
          selection_has_style(editor, {false, true, false}),
          selection_has_style(editor, {false, false, true})};
}

void toggle_emphasis(Editor& editor, Emphasis style) {
  if (editor.script.blocks.empty()) return;
  if (collapsed(editor)) {
    // Starting from the style in force keeps the others, so toggling italic inside bold text
    // leaves both pending. No edit is recorded.
    Emphasis pending = typing_style(editor);
    if (style.bold) pending.bold = !pending.bold;
    if (style.italic) pending.italic = !pending.italic;
    if (style.underline) pending.underline = !pending.underline;
    editor.pending_style = pending;
    return;
  }
  // A partly styled selection is first styled throughout; a second toggle then clears it.
  const bool on = !selection_has_style(editor, style);
  const Span span = clamped_span(editor);
  const TextPos anchor = clamp_position(editor.script, editor.anchor);
  const TextPos caret = clamp_position(editor.script, editor.caret);
  std::vector<Block> copies;
  copies.reserve(span.end.block - span.start.block + 1);
  for (std::size_t i = span.start.block; i <= span.end.block; ++i) {
    Block b = editor.script.blocks[i];
    const auto [from, to] = selected_part(editor, span, i);
    // Blocks with nothing selected are still copied, because the replacement must cover the whole
    // span without gaps.
    if (from < to) b.marks = emphasis::set_style(b.marks, b.text.size(), from, to, style, on);
    copies.push_back(std::move(b));
  }
  replace_blocks(editor, span.start.block, span.end.block + 1, std::move(copies), caret.block,
                 caret.offset, EditKind::Replacement);
  // replace_blocks is given only a caret, so both ends are set again to keep the selection for a
  // further toggle. The text is unchanged, so the offsets still hold.
  editor.anchor = anchor;
  editor.caret = caret;
}

}  // namespace qirt::editor
