// Whole-script relabelling: page locks, scene numbers and revision marks set
// on every block at once. Each compares first, so a relabelling that changes
// nothing leaves the history (and its redo list) alone.
#include <algorithm>
#include <functional>

#include "qirt/core/text.hpp"
#include "qirt/editor/structure.hpp"

namespace qirt {

namespace {

// Copies every block, lets `relabel` set one field of each copy (with the
// block's index), and commits the copies unless they equal the blocks. The
// commit runs with revision marking held off: a relabelling is no revision.
bool relabel(Editor& editor, const std::function<void(std::size_t, Block&)>& set_field) {
  const auto& blocks = editor.script.blocks;
  std::vector<Block> copies = blocks;
  for (std::size_t i = 0; i < copies.size(); ++i) set_field(i, copies[i]);
  if (copies == blocks) return false;
  const TextPos caret = editor::clamp_position(editor.script, editor.caret);
  const bool marking = editor.script.settings.mark_revisions;
  editor.script.settings.mark_revisions = false;
  editor::replace_blocks(editor, 0, blocks.size(), std::move(copies), caret.block, caret.offset,
                         EditKind::Structure);
  editor.script.settings.mark_revisions = marking;
  return true;
}

}  // namespace

namespace editor {

bool set_page_locks(Editor& editor, const std::vector<PageLockEntry>& locks) {
  return relabel(editor, [&](std::size_t i, Block& b) {
    const auto entry = std::find_if(locks.begin(), locks.end(),
                                    [&](const PageLockEntry& l) { return l.block == i; });
    if (entry == locks.end())
      b.page_lock.reset();
    else
      b.page_lock = PageLock{entry->label, entry->continued};
  });
}

}  // namespace editor

namespace structure {

bool unlock_pages(Editor& editor) {
  return relabel(editor, [](std::size_t, Block& b) { b.page_lock.reset(); });
}

bool lock_scene_numbers(Editor& editor) {
  const std::vector<std::string> numbers = editor.script.scene_numbers();
  std::size_t k = 0;
  return relabel(editor, [&](std::size_t, Block& b) {
    b.scene_number.reset();
    if (b.kind != BlockKind::SceneHeading) return;
    if (k < numbers.size()) b.scene_number = numbers[k];
    ++k;
  });
}

bool unlock_scene_numbers(Editor& editor) {
  return relabel(editor, [](std::size_t, Block& b) { b.scene_number.reset(); });
}

bool clear_revision_marks(Editor& editor) {
  return relabel(editor, [](std::size_t, Block& b) { b.revision.reset(); });
}

diff::ChangedBlocks mark_changes_since_version(Editor& editor, const std::vector<Block>& older) {
  diff::ChangedBlocks changes = diff::changed_blocks(older, editor.script.blocks);
  auto& level = editor.script.settings.revision;
  if (level == 0) {
    level = 1;
    ++editor.revision;
  }
  const std::uint8_t mark = level;
  relabel(editor, [&](std::size_t i, Block& b) {
    const bool changed = i < changes.changed.size() && changes.changed[i];
    if (changed && !text::trim(b.text).empty())
      b.revision = mark;
    else
      b.revision.reset();
  });
  return changes;
}

}  // namespace structure
}  // namespace qirt
