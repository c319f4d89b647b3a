/*
 * Builds the episode list and the board's scripts from a serial's stored images and the open
 * script. Stored episodes are summarized once into a map keyed by image id, while the open one is
 * summarized from the editor and cached by document generation and revision. `episode_rows` joins
 * the two in serial order, with positions counted from 0. The board keeps its loaded scripts
 * together with the images they came from, and `refresh_board_episodes` compares those with the
 * current serial to decide whether to load again.
 */
#include "app/files/serial_summary.hpp"

#include <algorithm>

#include "qirt/core/report.hpp"
#include "qirt/store/image.hpp"

namespace qirt::serial {

namespace {

// Stands in wherever a summary is lacking, so a row's summary is never null.
SharedSummary empty_summary() { return std::make_shared<const EpisodeSummary>(); }

}  // namespace

std::vector<std::string> collect_block_texts(const Script& script) {
  std::vector<std::string> out;
  for (const Block& block : script.blocks)
    if (block.kind == BlockKind::SceneHeading) out.push_back(block.text);
  return out;
}

EpisodeSummary summarize_episode(const Script& script) {
  EpisodeSummary out;
  out.headings = collect_block_texts(script);
  const auto scenes = report::scene_rows(script);
  for (const CharacterRow& row : report::character_rows(script, scenes))
    out.characters.push_back(CharacterWords{row.name, row.words, row.cues});
  out.words = script.word_count();
  // The first block counts whatever its kind; a script without blocks leaves `opening` empty.
  if (!script.blocks.empty()) out.opening = script.blocks.front().text;
  return out;
}

// Overwrites the id's earlier entry even when loading fails, so an outdated summary does not
// linger.
void cache_episode_summary(std::unordered_map<std::int64_t, SharedSummary>& summaries,
                           const store::EpisodeImage& image) {
  auto script = store::load_image(image.bytes());
  summaries[image.id] = script ? std::make_shared<const EpisodeSummary>(summarize_episode(*script)) : empty_summary();
}

// The cached summary serves only while both generation and revision match; an edit that moves the
// revision from 7 to 8 makes the next call compute it anew. Rows handed out earlier share
// ownership of the old summary and stay valid.
SharedSummary current_summary(const App& app) {
  if (!app.serial) return empty_summary();
  auto& cache = app.serial->summary_cache;
  if (cache && cache->generation == app.document_generation && cache->revision == app.editor.revision)
    return cache->summary;
  auto summary = std::make_shared<const EpisodeSummary>(summarize_episode(app.editor.script));
  cache = SummaryCache{app.document_generation, app.editor.revision, summary};
  return summary;
}

std::vector<EpisodeRow> earlier_episode_row(const std::vector<store::EpisodeImage>& episodes,
                                            const std::unordered_map<std::int64_t, SharedSummary>& summaries,
                                            std::uint64_t first_position) {
  std::vector<EpisodeRow> rows;
  rows.reserve(episodes.size());
  for (std::size_t i = 0; i < episodes.size(); ++i) {
    const auto found = summaries.find(episodes[i].id);
    // An id with no entry, or a null one, still gets a row, so the list keeps one row per image.
    rows.push_back(EpisodeRow{found != summaries.end() && found->second ? found->second : empty_summary(),
                              first_position + i, episodes[i].id, false});
  }
  return rows;
}

std::vector<EpisodeRow> episode_rows(const App& app) {
  if (!app.serial) return {};
  const Serial& s = *app.serial;
  std::vector<EpisodeRow> rows = earlier_episode_row(s.before, s.summaries, 0);
  rows.push_back(EpisodeRow{current_summary(app), s.before.size(), s.current_id, true});
  // Positions go on after the open episode: with two before it, it has position 2 and the later
  // ones start at 3.
  for (EpisodeRow& row : later_episode_row(s.after, s.summaries, s.before.size() + 1)) rows.push_back(std::move(row));
  return rows;
}

// The open episode is left out. Positions come from the place in the serial, not in the result, so
// an unreadable episode leaves a gap: if the second of three earlier ones fails, the result holds
// 0 and 2.
std::vector<std::pair<std::uint64_t, Script>> collect_episodes(const App& app) {
  std::vector<std::pair<std::uint64_t, Script>> out;
  if (!app.serial) return out;
  const Serial& s = *app.serial;
  auto add = [&](const store::EpisodeImage& image, std::uint64_t position) {
    auto script = store::load_image(image.bytes());
    if (!script) return;
    script->vocabulary = app.editor.script.vocabulary;
    out.emplace_back(position, std::move(*script));
  };
  for (std::size_t i = 0; i < s.before.size(); ++i) add(s.before[i], i);
  for (std::size_t i = 0; i < s.after.size(); ++i) add(s.after[i], s.before.size() + 1 + i);
  return out;
}

namespace {

// The stored images in serial order, the open episode's place held by an
// image without bytes that carries its id.
std::vector<store::EpisodeImage> board_sources(const Serial& s) {
  std::vector<store::EpisodeImage> out = s.before;
  store::EpisodeImage open;
  // The placeholder lets a switch show up even though the order of ids stays the same: going from
  // B to C in A, B, C gives B an image and takes C's away.
  open.id = s.current_id;
  out.push_back(std::move(open));
  out.insert(out.end(), s.after.begin(), s.after.end());
  return out;
}

// Given both ends, `std::equal` also returns false for lists of different length.
bool same_sources(const std::vector<store::EpisodeImage>& a, const std::vector<store::EpisodeImage>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.id == y.id && x.image == y.image;
  });
}

}  // namespace

// Both lists are replaced together; `board_images` must describe what `board_episodes` was loaded
// from, or the refresh would compare against the wrong state.
void load_board_episodes(App& app) {
  app.board_episodes = collect_episodes(app);
  app.board_images = app.serial ? board_sources(*app.serial) : std::vector<store::EpisodeImage>{};
}

void refresh_board_episodes(App& app) {
  if (app.board_scope != 1 && app.board_episodes.empty()) return;
  if (!app.serial) {
    // Without a serial, loading just empties both lists, and the check keeps that from repeating
    // after every message.
    if (!app.board_episodes.empty() || !app.board_images.empty()) load_board_episodes(app);
    return;
  }
  // One load gives all episodes the same vocabulary, so looking at the first is enough. An empty
  // list counts as matching, so a serial with no readable stored episode is not loaded again each
  // time.
  const bool same_vocabulary =
      app.board_episodes.empty() || app.board_episodes.front().second.vocabulary == app.editor.script.vocabulary;
  if (same_vocabulary && same_sources(app.board_images, board_sources(*app.serial))) return;
  load_board_episodes(app);
}

}  // namespace qirt::serial
