#pragma once
// Scene notes and character profiles: opening their panels with the stored
// note typed into the panel's area, writing every edit of the area back into
// the script, and the jump from the report screen to a scene and its note.
// Notes never print, so none of these lays the pages out again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/state/app.hpp"

namespace qirt::notes {

// The given block whenever one is given, else the scene heading at or before the caret.
std::optional<std::size_t> block_or_caret_scene(std::optional<std::size_t> block, const App& app);

// Opens the note of heading `block` and focuses it; nothing opens for a
// block that is not a scene heading (the overlays close either way).
Task open_scene_note(App& app, std::size_t block);
// One text-area action of the scene-note panel; edits are written into the heading.
void edit_scene_note(App& app, const gui::EditorAction& action);

// Opens the profile of the character a cue stands for and focuses its note.
Task open_character_profile(App& app, std::string_view name);
void edit_character_profile(App& app, const gui::EditorAction& action);
// Opens the shown profile afresh (after its other spellings changed); no task when none is shown.
Task reopen_profile(App& app);

// The text as a note keeps it: line feeds at the end removed, a carriage return kept.
std::string stored_note_text(std::string text);

// Leaves the report for the pages on the way to the note of `block`: the
// scene of `block` when it is a heading, for the dispatch to go to before
// the note opens (`open_scene_note`).
std::optional<std::size_t> leave_report_for(App& app, std::size_t block);

}  // namespace qirt::notes
