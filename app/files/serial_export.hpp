#pragma once
// The episodes of a serial as the export and the episode list need them: each
// stored episode loaded with the open script's profiles and vocabulary, and
// the summaries kept by episode id.

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "qirt/base/result.hpp"
#include "qirt/core/model.hpp"
#include "qirt/store/file.hpp"

namespace qirt::serial {

// One episode that is not open: its stored image, shared, with its id.
struct EpisodeSlot {
  store::EpisodeImage image;
  std::int64_t episode_id() const { return image.id; }
  bool operator==(const EpisodeSlot&) const = default;
};

struct EpisodeSummary {
  std::size_t words = 0;
  std::vector<std::string> headings;  // the scene headings' texts, in order
  bool operator==(const EpisodeSummary&) const = default;
};
using SummaryMap = std::map<std::int64_t, EpisodeSummary>;

EpisodeSummary summarize(const Script& script);
// The slot's summary under its id, replacing an older one; empty when its image cannot be read.
void cache_episode_summary(SummaryMap& summaries, const EpisodeSlot& slot);
void cache_episode_summaries(SummaryMap& summaries, const std::vector<EpisodeSlot>& before,
                             const std::vector<EpisodeSlot>& after);

// The slot's stored script with the open script's character profiles and vocabulary.
Result<Script> episode_script_for_export(const Script& open, const EpisodeSlot& slot);

// An episode whose stored image could not be read: its place in the serial
// (1 for the first episode) and what went wrong, for the message the export shows.
struct UnreadableEpisode {
  std::size_t number = 0;
  std::int64_t episode_id = 0;
  std::string reason;
  bool operator==(const UnreadableEpisode&) const = default;
};
std::ostream& operator<<(std::ostream& os, const UnreadableEpisode& e);

// Every episode in serial order: those before, the current one when given,
// those after. An episode that cannot be read fails the whole list, so an
// export never writes it empty.
Result<std::vector<Script>, UnreadableEpisode> collect_export_scripts(const std::vector<EpisodeSlot>& before,
                                                                      const Script* current,
                                                                      const std::vector<EpisodeSlot>& after,
                                                                      const Script& open);

}  // namespace qirt::serial
