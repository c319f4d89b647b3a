#pragma once
// The report's two sections of a drama serial: its episodes, and its cast
// merged across every episode.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/state/serial_state.hpp"
#include "qirt/core/model.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::report {

// The first scene heading's place (built-in heading words only), else its
// trimmed text, upper-cased; empty for an episode without scenes.
std::string opens_on(const serial::EpisodeSummary& summary);
gui::Element episodes_view(bool rtl, const std::vector<serial::EpisodeRow>& rows);

// One character over the whole serial, under the name the open episode's
// profiles give it.
struct SerialCastRecord {
  std::string name;
  std::uint64_t words = 0;
  std::vector<std::uint64_t> per_episode;  // one per episode row; a listing counts at least 1
  bool operator==(const SerialCastRecord&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SerialCastRecord& record);

// Merged by the upper-cased canonical cue name, most words first, equal words
// by name bytes; stable.
std::vector<SerialCastRecord> merge_serial_cast(const Script& script, const std::vector<serial::EpisodeRow>& rows);

// The 1-based episode the character was last listed in (1 when never) and
// how many episodes have passed since (0 when none).
struct LastSeen {
  std::uint64_t episode = 1;
  std::uint64_t gap = 0;
  bool operator==(const LastSeen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const LastSeen& seen);
LastSeen last_seen(const std::vector<std::uint64_t>& per_episode);

gui::Element serial_cast_view(bool rtl, const Script& script, const std::vector<serial::EpisodeRow>& rows);

}  // namespace qirt::report
