/*
 * Prints a sprint for reading and builds the wall clock that follows the system.
 */
#include "app/state/sprint.hpp"

#include "app/state/dates.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& out, const Sprint& sprint) {
  // The end prints as ticks since its clock's epoch, not as time left.
  return out << "Sprint{start_words=" << sprint.start_words
             << ", ends_at=" << sprint.ends_at.time_since_epoch().count() << "ns"
             << ", length=" << sprint.length.count() << "s}";
}

// The functions are stored, not called, so time and offset are read at each use.
WallClock system_wall_clock() { return {dates::unix_seconds, dates::local_utc_offset}; }

}  // namespace qirt
