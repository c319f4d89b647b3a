#pragma once
// The script's structure above the text. Block annotations: comments,
// alternate wordings, the dual-dialogue flag, a scene's bookmark, colour tag,
// story day and note; each change copies the one block and commits it in its
// place with the caret where it is, and a change that would change nothing, or
// names no block, records nothing. Below them, scenes and whole blocks, and
// the whole-script relabellings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "qirt/core/diff.hpp"
#include "qirt/editor/editor.hpp"

namespace qirt::structure {

// Appends the comment; its index, or none (comment dropped) for a bad block.
std::optional<std::size_t> add_comment(Editor& editor, std::size_t block, Comment comment);
void remove_comment(Editor& editor, std::size_t block, std::size_t comment);

// Sets or clears the dual flag of the cue of the speech at the caret; a cue is
// only made dual right after another speech whose own cue is not dual.
// Whether the flag changed.
bool toggle_dual_dialogue(Editor& editor);

// Puts wording `position` (modulo the number of wordings) in use.
void switch_alternate(Editor& editor, std::size_t block, std::size_t position);
// Moves the wording in use by `step` places, wrapping around.
void cycle_alternate(Editor& editor, std::size_t block, std::int64_t step);
// Keeps a copy of the wording in use as an alternate before it; the number of
// wordings afterwards, or none for a bad block.
std::optional<std::size_t> keep_alternate(Editor& editor, std::size_t block);
// Removes the wording at `position`, never the one in use.
void remove_alternate(Editor& editor, std::size_t block, std::size_t position);

// Scene headings only.
void set_bookmark(Editor& editor, std::size_t block, bool on);
void set_story_day(Editor& editor, std::size_t block, std::optional<std::uint16_t> day);
void set_scene_tag(Editor& editor, std::size_t block, std::optional<TagColour> tag);

// Any block's note; a typing edit, so quick changes merge into one undo step.
void set_scene_note(Editor& editor, std::size_t block, std::string_view note);

// ---- scenes and whole blocks ----------------------------------------------
// A scene runs from its heading up to the next heading or the end of the
// script; blocks before the first heading belong to no scene. A bool result
// says whether the script changed (one record was made).

// (start, end exclusive) of every scene, in order.
std::vector<std::pair<std::size_t, std::size_t>> scene_ranges(const Editor& editor);

// Swaps the caret's scene with its neighbour; false before the first heading.
bool move_current_scene(Editor& editor, bool down);
// Swaps scene `scene` with the one after it (down) or before it.
bool move_scene(Editor& editor, std::size_t scene, bool down);
// Moves scene `from` just before scene `to`; `to` equal to the number of
// scenes means the end of the script.
bool move_scene_to(Editor& editor, std::size_t from, std::size_t to);
// Removes the scene, or once scene numbers are locked replaces it by one
// heading reading `omitted_text` that keeps its number.
bool delete_scene(Editor& editor, std::size_t scene, std::string_view omitted_text);
// After the caret block: a centred `text` and an empty scene heading, which
// takes the caret.
void insert_break(Editor& editor, std::string_view text);
// The blocks after block `block`; the caret goes to the end of the last one.
// Nothing (the blocks are dropped) for a bad index or an empty list.
void insert_blocks_after(Editor& editor, std::size_t block, std::vector<Block> blocks);

// ---- whole-script relabelling ---------------------------------------------
// Each sets one field of every block as one structure edit with revision
// marking held off, and records nothing when no block would change.
// `editor::set_page_locks` is the page-lock member of this family.

bool unlock_pages(Editor& editor);
// Stores every heading's displayed number as its own.
bool lock_scene_numbers(Editor& editor);
bool unlock_scene_numbers(Editor& editor);
bool clear_revision_marks(Editor& editor);
// Marks exactly the blocks changed since the saved version's `older` blocks
// with the revision level (raised from 0 to 1 first, without a record).
diff::ChangedBlocks mark_changes_since_version(Editor& editor, const std::vector<Block>& older);

}  // namespace qirt::structure
