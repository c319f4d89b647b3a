#pragma once
// Block annotations: comments, alternate wordings, the dual-dialogue flag, a
// scene's bookmark, colour tag, story day and note. Each change copies the one
// block and commits it in its place with the caret where it is; a change that
// would change nothing, or names no block, records nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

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

}  // namespace qirt::structure
