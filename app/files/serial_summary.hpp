#pragma once
// What is known of every episode without opening it: the summaries, the
// episode list built from them, and the stored episodes loaded for the board.

#include <cstdint>
#include <utility>
#include <vector>

#include "app/state/app.hpp"
#include "app/state/serial_state.hpp"

namespace qirt::serial {

EpisodeSummary summarize_episode(const Script& script);
// The texts of the scene headings, in order.
std::vector<std::string> collect_block_texts(const Script& script);
// Loads the image and keeps its summary under the image's id (the empty one when unreadable).
void cache_episode_summary(std::unordered_map<std::int64_t, SharedSummary>& summaries,
                           const store::EpisodeImage& image);
// The open episode's summary, computed at most once per edit.
SharedSummary current_summary(const App& app);

std::vector<EpisodeRow> earlier_episode_row(const std::vector<store::EpisodeImage>& episodes,
                                            const std::unordered_map<std::int64_t, SharedSummary>& summaries,
                                            std::uint64_t first_position);
inline std::vector<EpisodeRow> later_episode_row(const std::vector<store::EpisodeImage>& episodes,
                                                 const std::unordered_map<std::int64_t, SharedSummary>& summaries,
                                                 std::uint64_t first_position) {
  return earlier_episode_row(episodes, summaries, first_position);
}
// The episode list in serial order; empty for a single script.
std::vector<EpisodeRow> episode_rows(const App& app);
// The stored episodes with the open script's vocabulary, by position; unreadable ones left out.
std::vector<std::pair<std::uint64_t, Script>> collect_episodes(const App& app);
// Loads them for the every-episode board (`board_episodes`), once: the view
// reads them and the summaries, never the stored images.
void load_board_episodes(App& app);
// After a message: loads them again when what they came from changed (an
// episode switched, added, cut, moved or edited across the serial, another
// vocabulary) while the board holds them; otherwise does nothing.
void refresh_board_episodes(App& app);

}  // namespace qirt::serial
