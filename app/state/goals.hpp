#pragma once
// The writing tallies' part of the state: the word counts of a serial's
// other episodes, kept between tallies.

#include <cstdint>
#include <map>

namespace qirt::goals {

// The word counts of stored episodes by their image hash, so that a serial's
// other episodes are read once rather than at every tally.
struct EpisodeWordCounts {
  mutable std::map<std::uint64_t, std::uint64_t> by_hash;
  bool operator==(const EpisodeWordCounts&) const = default;
};

}  // namespace qirt::goals
