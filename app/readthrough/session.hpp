#pragma once
// The reading session on the application's side: the key, the voices as
// they load, preparing a session from a block, starting and steering the
// player, and folding its events back in on the 80 ms tick.

#include <cstdint>
#include <optional>
#include <string>

#include "app/state/app.hpp"
#include "app/state/task.hpp"

namespace qirt::readthrough {

// The key, read from the credential store on first use only.
std::optional<std::string> api_key(App& app);
// The voices, the plan and the Urdu library page, as three background jobs.
Task fetch_voices(App& app);
Task load_voices_once(App& app);
// Starts reading at the caret; while playing, hands back PauseOrResumeReading.
Reply read_aloud(App& app);
void prepare_session(App& app, std::size_t block);
Task start_playback(App& app, bool to_end);
Task play_from_line(App& app, std::uint64_t from);
Task replay_current_line(App& app);
void stop_reading(App& app);
Task handle_player_events(App& app);
// Scrolls the pages so the block is in view; none when it already is.
Task scroll_to_block(App& app, std::size_t block);
// Previews: a voice's sample clip (the reading, if any, waits interrupted),
// and the narrator reading one line in a one-line session of its own.
Task play_voice_sample(App& app, const std::string& voice_id);
Task play_narrator_sample(App& app);
// The index among the scene headings of the reading's first scene.
std::optional<std::size_t> reading_scene_index(const App& app);
// Caret, session and pages to scene heading `n`; nothing past the last.
Task go_to_scene(App& app, std::size_t n);
// The player, started first when needed; none when its thread cannot start.
Result<Player> ensure_player(App& app);

}  // namespace qirt::readthrough
