#pragma once
// Changes at the level of scenes and whole blocks: moving and deleting
// scenes, inserting a break or ready-made blocks, and whole-script
// relabelling (page locks, locked scene numbers, revision marks). Each change
// is one record of the commit; a relabelling that would change nothing
// records nothing. A scene is a heading and the blocks after it up to the
// next heading; blocks before the first heading belong to no scene.

#include "qirt/core/diff.hpp"
#include "qirt/editor/editor.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qirt {

// A locked page label to store on a block.
struct PageLockEntry {
  std::uint64_t block = 0;
  std::string label;
  bool continued = false;
  bool operator==(const PageLockEntry&) const = default;
};

}  // namespace qirt

namespace qirt::structure {

// (start, end) block ranges, one per scene heading, end exclusive.
std::vector<std::pair<std::size_t, std::size_t>> scene_ranges(const Editor& editor);

// Results: true when the script changed.
bool move_current_scene(Editor& editor, bool down);
// Swaps scene `scene` with its neighbour below (down) or above.
bool move_scene(Editor& editor, std::size_t scene, bool down);
// Scene `from` to just before scene `to`; `to` = the number of scenes is the end.
bool move_scene_to(Editor& editor, std::size_t from, std::size_t to);
// Removes a scene; with locked scene numbers it becomes one heading of
// `omitted_text` that keeps its number.
bool delete_scene(Editor& editor, std::size_t scene, const std::string& omitted_text);
// After the caret block: a centred break line of `text` and an empty heading.
void insert_break(Editor& editor, const std::string& text);
// The blocks after block `block`; nothing for a bad index or no blocks.
void insert_blocks_after(Editor& editor, std::size_t block, std::vector<Block> blocks);

bool unlock_pages(Editor& editor);
bool lock_scene_numbers(Editor& editor);
bool unlock_scene_numbers(Editor& editor);
bool clear_revision_marks(Editor& editor);
// Marks exactly the blocks changed since the saved version's blocks.
diff::ChangedBlocks mark_changes_since_version(Editor& editor, const std::vector<Block>& older);

}  // namespace qirt::structure

namespace qirt::editor {

// Every block gets the label of its first entry, or none.
bool set_page_locks(Editor& editor, const std::vector<PageLockEntry>& locks);

}  // namespace qirt::editor
