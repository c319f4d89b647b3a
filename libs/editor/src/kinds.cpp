// Enter, Tab and explicit kind changes.
#include <algorithm>
#include <string>

#include "qirt/core/emphasis.hpp"
#include "qirt/editor/editor.hpp"

namespace qirt::editor {

namespace {

BlockKind after_enter(BlockKind kind) {
  switch (kind) {
    case BlockKind::Character: return BlockKind::Dialogue;
    case BlockKind::Parenthetical: return BlockKind::Dialogue;
    case BlockKind::Dialogue: return BlockKind::Character;
    case BlockKind::Transition: return BlockKind::SceneHeading;
    case BlockKind::Lyric: return BlockKind::Lyric;
    default: return BlockKind::Action;
  }
}

// Tab runs Action, Character, Transition and back to Action, while Dialogue and Parenthetical swap
// with each other. Kinds without a case go to Action; after_shift_tab walks the same ring the
// other way.
BlockKind after_tab(BlockKind kind) {
  switch (kind) {
    case BlockKind::Action: return BlockKind::Character;
    case BlockKind::Character: return BlockKind::Transition;
    case BlockKind::Parenthetical: return BlockKind::Dialogue;
    case BlockKind::Dialogue: return BlockKind::Parenthetical;
    default: return BlockKind::Action;
  }
}

BlockKind after_shift_tab(BlockKind kind) {
  switch (kind) {
    case BlockKind::Action: return BlockKind::Transition;
    case BlockKind::Character: return BlockKind::Action;
    case BlockKind::Parenthetical: return BlockKind::Dialogue;
    case BlockKind::Dialogue: return BlockKind::Parenthetical;
    case BlockKind::Transition: return BlockKind::Character;
    default: return BlockKind::Action;
  }
}

// The size test must come first, as front() and back() need a non-empty string.
bool is_wrapped(const std::string& t) { return t.size() >= 2 && t.front() == '(' && t.back() == ')'; }

// The caret block followed by a fresh block, the caret at `offset` in the new one.
void add_block_after(Editor& editor, TextPos at, Block fresh, std::size_t offset) {
  std::vector<Block> blocks;
  blocks.push_back(editor.script.blocks[at.block]);
  blocks.push_back(std::move(fresh));
  replace_blocks(editor, at.block, at.block + 1, std::move(blocks), at.block + 1, offset,
                 EditKind::Structure);
}

}  // namespace

namespace {

// Enter on an empty block that is not Action changes its kind instead of adding another empty
// block. At the end of the text a fresh block follows, its kind chosen by after_enter; elsewhere
// the text is divided and both halves keep the kind.
void split_at_caret(Editor& editor) {
  const TextPos at = clamp_position(editor.script, editor.caret);
  const Block& b = editor.script.blocks[at.block];
  if (b.text.empty() && b.kind != BlockKind::Action) {
    set_kind(editor, BlockKind::Action);
    return;
  }
  const std::size_t off = at.offset;
  if (off >= b.text.size()) {
    add_block_after(editor, at, Block::make(after_enter(b.kind)), 0);
    return;
  }
  // In "(beat)" with the caret at offset 5, only the closing bracket is left. It stays where it is
  // and Dialogue opens below, rather than a block holding just ")".
  if (b.kind == BlockKind::Parenthetical && b.text.size() - off == 1 && b.text[off] == ')') {
    add_block_after(editor, at, Block::make(BlockKind::Dialogue), 0);
    return;
  }
  auto [before, after] = emphasis::split_marks(b.marks, off);
  // The first half is a full copy and keeps the block's other fields, while the second starts
  // fresh with only kind, text and marks.
  Block first = b;
  first.text.resize(off);
  first.marks = std::move(before);
  Block second = Block::make(b.kind, b.text.substr(off));
  second.marks = std::move(after);
  // At offset 0 the whole wording moves to the second block, so its alternates go along. In a
  // split further in, neither half matches the alternates, and they are cleared.
  if (off == 0) {
    second.alternates = std::move(first.alternates);
    second.alternate_at = first.alternate_at;
  }
  first.alternates.clear();
  first.alternate_at = 0;
  std::vector<Block> blocks;
  blocks.push_back(std::move(first));
  blocks.push_back(std::move(second));
  replace_blocks(editor, at.block, at.block + 1, std::move(blocks), at.block + 1, 0,
                 EditKind::Structure);
}

}  // namespace

void split_block(Editor& editor) {
  if (editor.script.blocks.empty()) return;
  if (editor.anchor == editor.caret) return split_at_caret(editor);
  // Over a selection: the deletion and the split undo as one step.
  const std::uint64_t revision = editor.revision;
  delete_selection(editor);
  split_at_caret(editor);
  // Joining is right only if the deletion and the split each raised the revision by one. Otherwise
  // the newest two records could include an older, unrelated edit.
  if (editor.revision == revision + 2) editor.history.join_newest_two();
}

void cycle_kind(Editor& editor, bool back) {
  if (editor.script.blocks.empty()) return;
  const TextPos at = clamp_position(editor.script, editor.caret);
  const Block& b = editor.script.blocks[at.block];
  if (back) {
    set_kind(editor, after_shift_tab(b.kind));
  } else if (b.kind == BlockKind::Dialogue && !b.text.empty() && at.offset >= b.text.size()) {
    add_block_after(editor, at, Block::make(BlockKind::Parenthetical, "()"), 1);
  } else {
    set_kind(editor, after_tab(b.kind));
  }
}

// Brackets belong to the text of a Parenthetical, so entering that kind adds them and leaving it
// strips them, with marks and caret shifted to match. Asking for the present kind records no edit.
void set_kind(Editor& editor, BlockKind kind) {
  if (editor.script.blocks.empty()) return;
  const TextPos at = clamp_position(editor.script, editor.caret);
  const Block& b = editor.script.blocks[at.block];
  if (b.kind == kind) return;
  Block n = b;
  n.kind = kind;
  std::size_t d = at.offset;
  // Text that already has its brackets is not wrapped twice. For "beat" with the caret at 2, the
  // result is "(beat)" with the caret at 3.
  if (kind == BlockKind::Parenthetical && !is_wrapped(b.text)) {
    n.text = "(" + b.text + ")";
    n.marks = emphasis::shift_for_insert(b.marks, 0, 1);
    d += 1;
  } else if (b.kind == BlockKind::Parenthetical && is_wrapped(b.text)) {
    const std::size_t len = b.text.size();
    n.text = b.text.substr(1, len - 2);
    // The closing bracket is taken out first, while len - 1 is still its offset; removing the
    // opening one first would shift it.
    n.marks = emphasis::shift_for_delete(emphasis::shift_for_delete(b.marks, len - 1, len), 0, 1);
    // A caret at 6, after "(beat)", becomes 5 and is then cut to 4, the length of "beat".
    d = std::min(d == 0 ? 0 : d - 1, n.text.size());
  }
  std::vector<Block> blocks;
  blocks.push_back(std::move(n));
  replace_blocks(editor, at.block, at.block + 1, std::move(blocks), at.block, d, EditKind::Structure);
}

}  // namespace qirt::editor
