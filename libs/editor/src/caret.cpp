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

TextPos selection_start(TextPos anchor, TextPos caret) { return caret < anchor ? caret : anchor; }
TextPos selection_end(TextPos anchor, TextPos caret) { return caret < anchor ? anchor : caret; }

}  // namespace qirt::editor
