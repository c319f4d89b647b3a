#pragma once
// Edits that reach the stored episodes too (a character renamed across the
// serial, replace-all in every episode), made undoable while the writer
// stays in the episode where they were made.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/shell/app.hpp"

namespace qirt::serial {

// The next tag of a serial-wide edit: 1, 2, ... within a run; 0 means untagged.
std::uint64_t next_edit_tag();

// Renames the character in every stored episode; gives the number of replacements there.
std::uint64_t apply_to_all_episodes(App& app, std::string_view old_name, std::string_view new_name,
                                    std::uint64_t revision_before);
// Tags the open episode's newest undo record and keeps `replaced` under the tag.
void mark_episode_edit(App& app, std::uint64_t revision_before, std::vector<store::EpisodeImage> replaced);
// After an undo or redo of a record with tag `tag`: swaps the stored images kept under it.
void finish_serial_edit(App& app, std::optional<std::uint64_t> tag);
// Ends every change of the open text or of the serial's order.
void refresh_after_edit(App& app);
// The document changed outside the editor: a new generation, unsaved, refreshed.
void mark_serial_changed(App& app);

}  // namespace qirt::serial
