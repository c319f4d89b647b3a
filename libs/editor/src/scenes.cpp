#include "qirt/editor/scenes.hpp"

#include "qirt/core/text.hpp"

#include <algorithm>
#include <functional>

namespace qirt {
namespace {

// The relabelling pattern: copies with one field set by `rule`; nothing
// recorded when they equal the blocks, else one structure edit made with
// revision marking off, so that relabelling sets no marks of its own.
bool relabel(Editor& editor, const std::function<void(Block&, std::size_t)>& rule) {
  std::vector<Block> copies = editor.script.blocks;
  for (std::size_t i = 0; i < copies.size(); ++i) rule(copies[i], i);
  if (copies == editor.script.blocks) return false;
  const bool marking = editor.script.settings.mark_revisions;
  editor.script.settings.mark_revisions = false;
  const TextPos caret = editor.caret;
  editor::replace_blocks(editor, 0, editor.script.blocks.size(), std::move(copies), caret.block,
                         caret.offset, EditKind::Structure);
  editor.script.settings.mark_revisions = marking;
  return true;
}

bool has_visible_text(const std::string& s) { return !text::trim(s).empty(); }

}  // namespace

}  // namespace qirt

namespace qirt::structure {

std::vector<std::pair<std::size_t, std::size_t>> scene_ranges(const Editor& editor) {
  const auto& blocks = editor.script.blocks;
  std::vector<std::size_t> heads;
  for (std::size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].kind == BlockKind::SceneHeading) heads.push_back(i);
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t k = 0; k < heads.size(); ++k)
    out.emplace_back(heads[k], k + 1 < heads.size() ? heads[k + 1] : blocks.size());
  return out;
}

bool move_current_scene(Editor& editor, bool down) {
  const auto scenes = scene_ranges(editor);
  for (std::size_t k = 0; k < scenes.size(); ++k)
    if (scenes[k].first <= editor.caret.block && editor.caret.block < scenes[k].second)
      return move_scene(editor, k, down);
  return false;
}

bool move_scene(Editor& editor, std::size_t scene, bool down) {
  const auto scenes = scene_ranges(editor);
  if (!down && scene == 0) return false;
  const std::size_t a = down ? scene + 1 : scene;
  if (a < 1 || a >= scenes.size()) return false;
  const auto [h, l] = scenes[a - 1];
  const auto [u, m] = scenes[a];
  const auto& blocks = editor.script.blocks;
  std::vector<Block> moved(blocks.begin() + std::ptrdiff_t(u), blocks.begin() + std::ptrdiff_t(m));
  moved.insert(moved.end(), blocks.begin() + std::ptrdiff_t(h), blocks.begin() + std::ptrdiff_t(l));
  std::size_t caret = editor.caret.block;
  if (h <= caret && caret < l) caret += m - u;
  else if (u <= caret && caret < m) caret -= u - h;
  editor::replace_blocks(editor, h, m, std::move(moved), caret, editor.caret.offset,
                         EditKind::Structure);
  return true;
}

bool move_scene_to(Editor& editor, std::size_t from, std::size_t to) {
  const auto scenes = scene_ranges(editor);
  const std::size_t n = scenes.size();
  if (from >= n || to > n || to == from || to == from + 1) return false;
  const std::size_t blocks = editor.script.blocks.size();
  std::size_t start = 0, end = 0;
  std::vector<std::size_t> order;
  if (from < to) {
    const std::size_t target = to == n ? blocks : scenes[to].first;
    start = scenes[from].first, end = target;
    for (std::size_t i = scenes[from].second; i < target; ++i) order.push_back(i);
    for (std::size_t i = scenes[from].first; i < scenes[from].second; ++i) order.push_back(i);
  } else {
    start = scenes[to].first, end = scenes[from].second;
    for (std::size_t i = scenes[from].first; i < scenes[from].second; ++i) order.push_back(i);
    for (std::size_t i = scenes[to].first; i < scenes[from].first; ++i) order.push_back(i);
  }
  std::vector<Block> moved;
  std::size_t caret = editor.caret.block;
  for (std::size_t k = 0; k < order.size(); ++k) {
    moved.push_back(editor.script.blocks[order[k]]);
    if (order[k] == editor.caret.block) caret = start + k;
  }
  editor::replace_blocks(editor, start, end, std::move(moved), caret, editor.caret.offset,
                         EditKind::Structure);
  return true;
}

bool delete_scene(Editor& editor, std::size_t scene, const std::string& omitted_text) {
  const auto scenes = scene_ranges(editor);
  if (scene >= scenes.size()) return false;
  const auto [n, a] = scenes[scene];
  const auto& blocks = editor.script.blocks;
  if (editor.script.has_scene_number_overrides()) {
    if (a == n + 1 && blocks[n].text == omitted_text) return false;
    Block omitted = Block::make(BlockKind::SceneHeading, omitted_text);
    omitted.scene_number = blocks[n].scene_number;
    editor::replace_blocks(editor, n, a, {std::move(omitted)}, n, 0, EditKind::Replacement);
    return true;
  }
  if (n > 0) {
    Block before = blocks[n - 1];
    const std::size_t end = before.text.size();
    editor::replace_blocks(editor, n - 1, a, {std::move(before)}, n - 1, end,
                           EditKind::Replacement);
  } else if (a < blocks.size()) {
    Block after = blocks[a];
    editor::replace_blocks(editor, 0, a + 1, {std::move(after)}, 0, 0, EditKind::Replacement);
  } else {
    editor::replace_blocks(editor, 0, blocks.size(), {Block::make(BlockKind::SceneHeading)}, 0, 0,
                           EditKind::Replacement);
  }
  return true;
}

void insert_break(Editor& editor, const std::string& text) {
  const std::size_t b = editor.caret.block;
  if (b >= editor.script.blocks.size()) return;
  std::vector<Block> blocks{editor.script.blocks[b], Block::make(BlockKind::Centered, text),
                            Block::make(BlockKind::SceneHeading)};
  editor::replace_blocks(editor, b, b + 1, std::move(blocks), b + 2, 0, EditKind::Structure);
}

void insert_blocks_after(Editor& editor, std::size_t block, std::vector<Block> blocks) {
  if (block >= editor.script.blocks.size() || blocks.empty()) return;
  const std::size_t count = blocks.size();
  const std::size_t end = blocks.back().text.size();
  blocks.insert(blocks.begin(), editor.script.blocks[block]);
  editor::replace_blocks(editor, block, block + 1, std::move(blocks), block + count, end,
                         EditKind::Structure);
}

bool unlock_pages(Editor& editor) {
  return relabel(editor, [](Block& b, std::size_t) { b.page_lock.reset(); });
}

bool lock_scene_numbers(Editor& editor) {
  const std::vector<std::string> numbers = editor.script.scene_numbers();
  std::size_t k = 0;
  return relabel(editor, [&](Block& b, std::size_t) {
    if (b.kind != BlockKind::SceneHeading) {
      b.scene_number.reset();
      return;
    }
    if (k < numbers.size()) b.scene_number = numbers[k];
    else b.scene_number.reset();
    ++k;
  });
}

bool unlock_scene_numbers(Editor& editor) {
  return relabel(editor, [](Block& b, std::size_t) { b.scene_number.reset(); });
}

bool clear_revision_marks(Editor& editor) {
  return relabel(editor, [](Block& b, std::size_t) { b.revision.reset(); });
}

diff::ChangedBlocks mark_changes_since_version(Editor& editor, const std::vector<Block>& older) {
  const diff::ChangedBlocks changes = diff::changed_blocks(older, editor.script.blocks);
  if (editor.script.settings.revision == 0) {
    editor.script.settings.revision = 1;
    ++editor.revision;
  }
  const std::uint8_t level = editor.script.settings.revision;
  relabel(editor, [&](Block& b, std::size_t i) {
    const bool changed = i < changes.changed.size() && changes.changed[i];
    if (changed && has_visible_text(b.text)) b.revision = level;
    else b.revision.reset();
  });
  return changes;
}

}  // namespace qirt::structure

namespace qirt::editor {

bool set_page_locks(Editor& editor, const std::vector<PageLockEntry>& locks) {
  return relabel(editor, [&](Block& b, std::size_t i) {
    b.page_lock.reset();
    for (const PageLockEntry& entry : locks)
      if (entry.block == i) {
        b.page_lock = PageLock{entry.label, entry.continued};
        break;
      }
  });
}

}  // namespace qirt::editor
