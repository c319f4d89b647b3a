#pragma once
// Local time against UTC, read from the system's calendar clocks.

#include <cstdint>

namespace qirt::dates {

// One reading of a calendar clock.
struct CalendarTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const CalendarTime&) const = default;
};

// Local minus UTC in seconds, to the nearest 900 s (halves away from zero),
// so a pair read across a second boundary still gives whole quarter hours.
// A date that does not parse counts as day 0.
std::int64_t offset_between(const CalendarTime& utc, const CalendarTime& local);

// The system's local offset now, by `offset_between`.
std::int64_t local_utc_offset();

// Whole seconds since 1970-01-01 UTC by the system clock; 0 before that.
std::int64_t unix_seconds();

}  // namespace qirt::dates
