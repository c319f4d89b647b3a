#pragma once
// The open drama serial: building its record, putting the open episode away
// and installing another, and switching between episodes.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "app/state/app.hpp"
#include "app/state/serial_state.hpp"

namespace qirt::serial {

// The record over the stored parts, with every stored episode's summary.
Serial new_serial_state(SerialParts parts);
std::optional<Serial> from_parts(std::optional<SerialParts> parts);
// What the store writes for the open document; none for a single script.
std::optional<SerialParts> stored_parts(const App& app);
// The open episode's id, none for a single script.
std::optional<std::int64_t> open_episode_id(const App& app);

SerialShared clone_shared(const Script& script);
void put_shared(SerialShared shared, Script& script);

// A stored episode's script; on failure the "Couldn’t open that file" toast and none.
std::optional<Script> load_episode_script(App& app, std::span<const std::uint8_t> image);
// Puts the open episode away: its image and the serial-wide parts; none
// after the "Couldn’t save" toast, with nothing changed.
std::optional<std::pair<store::EpisodeImage, SerialShared>> stash_current_episode(App& app);
// Makes a loaded episode the open one, with its remembered caret and history.
void install_episode(App& app, std::int64_t id, Script script, SerialShared shared, bool mark_unsaved);
// Replaces the editor and everything bound to the old text.
void open_episode_script(App& app, Script script, std::optional<Caret> caret, bool mark_unsaved);

// Opens the episode at `position`; nothing for the open one or one past the end.
Task switch_episode(App& app, std::uint64_t position);
// Opens the episode `step` places from the open one, when there is one.
Task go_to_episode_offset(App& app, std::int64_t step);

}  // namespace qirt::serial
