#pragma once
// The record of an open drama serial: the stored episodes around the open
// one, what each remembers while it is not open (summary, caret, undo
// history), and the images a serial-wide edit replaced, kept for its undo.

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/editor/history.hpp"
#include "qirt/store/file.hpp"

namespace qirt::serial {

struct CharacterWords {
  std::string name;
  std::uint64_t words = 0;
  std::uint64_t cues = 0;
  bool operator==(const CharacterWords&) const = default;
};

// What the episode list and the serial's reports know of an episode without opening it.
struct EpisodeSummary {
  std::vector<std::string> headings;       // scene-heading texts, in script order
  std::vector<CharacterWords> characters;  // in the character report's order
  std::uint64_t words = 0;
  std::string opening;  // the first paragraph's text, which titles the episode
  bool operator==(const EpisodeSummary&) const = default;
};
using SharedSummary = std::shared_ptr<const EpisodeSummary>;

struct Caret {
  std::size_t block = 0;
  std::size_t offset = 0;
  bool operator==(const Caret&) const = default;
};

// What a serial is built from: the store's split around the open episode.
using SerialParts = store::StoredSerial;

// The parts of a script that belong to the whole serial.
struct SerialShared {
  std::vector<Profile> profiles;
  std::vector<WritingDay> writing;
  Vocabulary vocabulary;
  bool operator==(const SerialShared&) const = default;
};

// The open episode's summary with the keys it was computed for.
struct SummaryCache {
  std::uint64_t generation = 0;
  std::uint64_t revision = 0;
  SharedSummary summary;
  bool operator==(const SummaryCache&) const = default;
};

struct Serial {
  std::vector<store::EpisodeImage> before;  // stored episodes before the open one, in order
  std::vector<store::EpisodeImage> after;   // stored episodes after it, in order
  std::int64_t current_id = 0;
  std::int64_t next_id = 1;  // never handed out twice
  std::unordered_map<std::int64_t, SharedSummary> summaries;  // every stored episode
  std::unordered_map<std::int64_t, Caret> carets;
  std::unordered_map<std::uint64_t, std::vector<store::EpisodeImage>> edit_images;  // by edit tag
  std::unordered_map<std::int64_t, History> histories;
  // Filled from the view pass, which only reads the state.
  mutable std::optional<SummaryCache> summary_cache;

  std::size_t episode_count() const { return before.size() + 1 + after.size(); }
  std::size_t open_position() const { return before.size(); }
  // What the store writes.
  SerialParts parts() const { return SerialParts{before, after, current_id, next_id}; }

  // The cache is left out: it only mirrors the open episode.
  bool operator==(const Serial& o) const {
    return before == o.before && after == o.after && current_id == o.current_id && next_id == o.next_id &&
           summaries == o.summaries && carets == o.carets && edit_images == o.edit_images && histories == o.histories;
  }
};

// The episode cut last, waiting for Restore, with the position it had.
struct PendingEpisode {
  store::EpisodeImage image;
  std::uint64_t position = 0;
  bool operator==(const PendingEpisode&) const = default;
};

// One row of the episode list.
struct EpisodeRow {
  SharedSummary summary;
  std::uint64_t position = 0;  // shown as position + 1
  std::int64_t id = 0;
  bool is_open = false;
  bool operator==(const EpisodeRow&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CharacterWords& c);
std::ostream& operator<<(std::ostream& os, const EpisodeSummary& s);
std::ostream& operator<<(std::ostream& os, const Caret& c);
std::ostream& operator<<(std::ostream& os, const Serial& s);
std::ostream& operator<<(std::ostream& os, const PendingEpisode& p);
std::ostream& operator<<(std::ostream& os, const EpisodeRow& r);

}  // namespace qirt::serial
