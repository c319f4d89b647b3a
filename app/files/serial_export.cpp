#include "app/files/serial_export.hpp"

#include "qirt/store/image.hpp"

namespace qirt::serial {

EpisodeSummary summarize(const Script& script) {
  EpisodeSummary out;
  out.words = script.word_count();
  for (const Block& b : script.blocks)
    if (b.kind == BlockKind::SceneHeading) out.headings.push_back(b.text);
  return out;
}

void cache_episode_summary(SummaryMap& summaries, const EpisodeSlot& slot) {
  auto script = store::load_image(slot.image.bytes());
  summaries[slot.episode_id()] = script ? summarize(script.value()) : EpisodeSummary{};
}

void cache_episode_summaries(SummaryMap& summaries, const std::vector<EpisodeSlot>& before,
                             const std::vector<EpisodeSlot>& after) {
  for (const auto& slot : before) cache_episode_summary(summaries, slot);
  for (const auto& slot : after) cache_episode_summary(summaries, slot);
}

Result<Script> episode_script_for_export(const Script& open, const EpisodeSlot& slot) {
  auto loaded = store::load_image(slot.image.bytes());
  if (!loaded) return loaded.error().to_error();
  Script script = std::move(loaded).value();
  script.profiles = open.profiles;
  script.vocabulary = open.vocabulary;
  return script;
}

std::ostream& operator<<(std::ostream& os, const UnreadableEpisode& e) {
  return os << "UnreadableEpisode(" << e.number << ", id " << e.episode_id << ", " << e.reason << ")";
}

Result<std::vector<Script>, UnreadableEpisode> collect_export_scripts(const std::vector<EpisodeSlot>& before,
                                                                      const Script* current,
                                                                      const std::vector<EpisodeSlot>& after,
                                                                      const Script& open) {
  std::vector<Script> out;
  std::size_t number = 0;
  auto add = [&](const EpisodeSlot& slot) -> std::optional<UnreadableEpisode> {
    ++number;
    auto script = episode_script_for_export(open, slot);
    if (!script) return UnreadableEpisode{number, slot.episode_id(), script.error().text};
    out.push_back(std::move(script).value());
    return std::nullopt;
  };
  for (const auto& slot : before)
    if (auto failed = add(slot)) return *failed;
  if (current) {
    ++number;
    out.push_back(*current);
  }
  for (const auto& slot : after)
    if (auto failed = add(slot)) return *failed;
  return out;
}

}  // namespace qirt::serial
