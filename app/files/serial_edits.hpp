#pragma once
// Edits that reach the stored episodes too (a character renamed across the
// serial, replace-all in every episode), made undoable while the writer
// stays in the episode where they were made.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "app/state/app.hpp"

namespace qirt::serial {

// The next tag of a serial-wide edit: 1, 2, ... within a run; 0 means untagged.
std::uint64_t next_edit_tag();

// What a serial-wide edit did to the stored episodes.
struct StoredEdits {
  std::uint64_t replaced = 0;  // replacements made in them
  std::uint64_t episodes = 0;  // episodes changed
  // Positions of the episodes that could not be read or written again, so
  // kept as they were: the writer is told, never shown a plain success.
  std::vector<std::uint64_t> left_unchanged;
  bool operator==(const StoredEdits&) const = default;
};
std::ostream& operator<<(std::ostream& os, const StoredEdits& edits);

// Runs `edit` (giving its number of replacements) over every stored episode;
// the changed ones are tagged with the open episode's edit since
// `revision_before`, so undo takes them back while the writer stays.
StoredEdits edit_stored_episodes(App& app, const std::function<std::size_t(Editor&)>& edit,
                                 std::uint64_t revision_before);
// Renames the character in every stored episode.
StoredEdits apply_to_all_episodes(App& app, std::string_view old_name, std::string_view new_name,
                                  std::uint64_t revision_before);
// The sentence a toast adds for episodes left unchanged; empty when there are none.
std::string left_unchanged_note(bool urdu, const std::vector<std::uint64_t>& positions);
// Tags the open episode's newest undo record and keeps `replaced` under the tag.
void mark_episode_edit(App& app, std::uint64_t revision_before, std::vector<store::EpisodeImage> replaced);
// After an undo or redo of a record with tag `tag`: swaps the stored images kept under it.
void finish_serial_edit(App& app, std::optional<std::uint64_t> tag);
// Ends every change of the open text or of the serial's order.
void refresh_after_edit(App& app);
// The document changed outside the editor: a new generation, unsaved, refreshed.
void mark_serial_changed(App& app);

}  // namespace qirt::serial
