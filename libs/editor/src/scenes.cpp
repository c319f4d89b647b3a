// Moving, deleting and inserting scenes and whole blocks.
#include <algorithm>
#include <vector>

#include "qirt/core/script.hpp"
#include "qirt/editor/structure.hpp"

namespace qirt::structure {

namespace {

using Range = std::pair<std::size_t, std::size_t>;

// Replaces blocks[start, end) by copies of the blocks at `order`; the caret
// follows its block when that block is among them.
void commit_reordered(Editor& editor, std::size_t start, std::size_t end,
                      const std::vector<std::size_t>& order) {
  const auto& blocks = editor.script.blocks;
  // The order holds indices from before the move, so the blocks are copied out first and the
  // script changes in a single replacement, which makes the move one edit.
  std::vector<Block> copies;
  copies.reserve(order.size());
  for (std::size_t i : order) copies.push_back(blocks[i]);
  const TextPos caret = editor::clamp_position(editor.script, editor.caret);
  std::size_t caret_block = caret.block;
  const auto at = std::find(order.begin(), order.end(), caret.block);
  // With start 2 and order 4, 5, 2, 3, a caret in block 5 is found at position 1 and lands in
  // block 3.
  if (at != order.end()) caret_block = start + static_cast<std::size_t>(at - order.begin());
  editor::replace_blocks(editor, start, end, std::move(copies), caret_block, caret.offset,
                         EditKind::Structure);
}

void append_indices(std::vector<std::size_t>& order, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) order.push_back(i);
}

}  // namespace

// Ranges are half open and adjoin: each scene ends where the next heading starts, the last at the
// end of the script. Blocks before the first heading belong to no range.
std::vector<Range> scene_ranges(const Editor& editor) {
  const auto& blocks = editor.script.blocks;
  const std::vector<std::size_t> heads = script::scene_heading_indices(blocks);
  std::vector<Range> ranges;
  ranges.reserve(heads.size());
  for (std::size_t k = 0; k < heads.size(); ++k)
    ranges.emplace_back(heads[k], k + 1 < heads.size() ? heads[k + 1] : blocks.size());
  return ranges;
}

// Returns false when the caret stands before the first heading or past the last block, as no range
// holds it then.
bool move_current_scene(Editor& editor, bool down) {
  const std::size_t caret = editor.caret.block;
  const std::vector<Range> ranges = scene_ranges(editor);
  for (std::size_t k = 0; k < ranges.size(); ++k)
    if (ranges[k].first <= caret && caret < ranges[k].second) return move_scene(editor, k, down);
  return false;
}

// Moving a scene down is the same swap as moving the next one up, so both cases reduce to
// exchanging scenes a - 1 and a. With headings at 0, 3 and 5, moving scene 0 down commits the
// order 3, 4, 0, 1, 2 over blocks 0 to 4.
bool move_scene(Editor& editor, std::size_t scene, bool down) {
  const std::vector<Range> ranges = scene_ranges(editor);
  if (!down && scene == 0) return false;
  // Besides refusing a bad index, this keeps scene + 1 from wrapping to 0.
  if (down && scene >= ranges.size()) return false;
  const std::size_t a = down ? scene + 1 : scene;
  if (a < 1 || a >= ranges.size()) return false;
  const auto [h, l] = ranges[a - 1];
  const auto [u, m] = ranges[a];
  std::vector<std::size_t> order;
  order.reserve(m - h);
  append_indices(order, u, m);
  append_indices(order, h, l);
  commit_reordered(editor, h, m, order);
  return true;
}

// The target is a gap in the present order: the scene goes before scene `to`, or to the end when
// `to` equals the count. The gaps on either side of the scene, from and from + 1, would change
// nothing and are refused.
bool move_scene_to(Editor& editor, std::size_t from, std::size_t to) {
  const std::vector<Range> ranges = scene_ranges(editor);
  const std::size_t count = ranges.size();
  if (from >= count || to > count || to == from || to == from + 1) return false;
  const auto [first, last] = ranges[from];
  std::vector<std::size_t> order;
  if (from < to) {
    // Only the stretch between the scene and its target is rewritten. With headings at 0, 3 and 5,
    // moving scene 0 to gap 2 gives target 5 and the order 3, 4, 0, 1, 2.
    const std::size_t target = to == count ? editor.script.blocks.size() : ranges[to].first;
    append_indices(order, last, target);
    append_indices(order, first, last);
    commit_reordered(editor, first, target, order);
  } else {
    const std::size_t start = ranges[to].first;
    append_indices(order, first, last);
    append_indices(order, start, first);
    commit_reordered(editor, start, last, order);
  }
  return true;
}

// When scene numbers are overridden, a heading with the omitted text takes the scene's place and
// keeps its number. Otherwise the scene goes entirely, and a neighbouring block is recommitted to
// give the caret a place.
bool delete_scene(Editor& editor, std::size_t scene, std::string_view omitted_text) {
  const std::vector<Range> ranges = scene_ranges(editor);
  if (scene >= ranges.size()) return false;
  const auto [n, a] = ranges[scene];
  const auto& blocks = editor.script.blocks;
  std::vector<Block> replacement;
  if (editor.script.has_scene_number_overrides()) {
    // A scene already reduced to this heading is left alone, so repeating the deletion records
    // nothing.
    if (a == n + 1 && blocks[n].text == omitted_text) return false;
    Block omitted = Block::make(BlockKind::SceneHeading, std::string(omitted_text));
    omitted.scene_number = blocks[n].scene_number;
    replacement.push_back(std::move(omitted));
    editor::replace_blocks(editor, n, a, std::move(replacement), n, 0, EditKind::Replacement);
    return true;
  }
  if (n > 0) {
    replacement.push_back(blocks[n - 1]);
    const std::size_t end_of_text = blocks[n - 1].text.size();
    editor::replace_blocks(editor, n - 1, a, std::move(replacement), n - 1, end_of_text,
                           EditKind::Replacement);
  } else if (a < blocks.size()) {
    replacement.push_back(blocks[a]);
    editor::replace_blocks(editor, 0, a + 1, std::move(replacement), 0, 0, EditKind::Replacement);
  } else {
    // The scene was the whole script, so an empty heading remains; History::fits refuses any undo
    // step that would leave no blocks.
    replacement.push_back(Block::make(BlockKind::SceneHeading));
    editor::replace_blocks(editor, 0, blocks.size(), std::move(replacement), 0, 0,
                           EditKind::Replacement);
  }
  return true;
}

// The caret's block is kept whole, even with the caret in mid-text, and the caret moves to the new
// empty heading two blocks on.
void insert_break(Editor& editor, std::string_view text) {
  const std::size_t b = editor.caret.block;
  if (b >= editor.script.blocks.size()) return;
  std::vector<Block> blocks;
  blocks.push_back(editor.script.blocks[b]);
  blocks.push_back(Block::make(BlockKind::Centered, std::string(text)));
  blocks.push_back(Block::make(BlockKind::SceneHeading));
  editor::replace_blocks(editor, b, b + 1, std::move(blocks), b + 2, 0, EditKind::Structure);
}

void insert_blocks_after(Editor& editor, std::size_t b, std::vector<Block> given) {
  if (b >= editor.script.blocks.size() || given.empty()) return;
  // Count and final length are read before the blocks are moved out of given. Two blocks inserted
  // after block 4 put the caret at the end of block 6.
  const std::size_t count = given.size();
  const std::size_t end_of_last = given.back().text.size();
  std::vector<Block> blocks;
  blocks.reserve(count + 1);
  blocks.push_back(editor.script.blocks[b]);
  blocks.insert(blocks.end(), std::make_move_iterator(given.begin()),
                std::make_move_iterator(given.end()));
  editor::replace_blocks(editor, b, b + 1, std::move(blocks), b + count, end_of_last,
                         EditKind::Structure);
}

}  // namespace qirt::structure
