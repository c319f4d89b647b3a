#pragma once
// A timed writing sprint, and the wall clock that dates the writing tallies.
// Both clocks sit in the application state so that tests can set them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>

#include "qirt/gui/geometry.hpp"

namespace qirt {

struct Sprint {
  std::int64_t start_words = 0;      // the total word count when it started
  gui::ClockInstant ends_at{};       // monotonic start + length
  std::chrono::seconds length{0};    // whole minutes

  bool operator==(const Sprint&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sprint& sprint);

// The wall clock of the day keys: seconds since 1970 UTC and local time
// minus UTC in seconds (a multiple of 900).
struct WallClock {
  std::function<std::int64_t()> seconds;
  std::function<std::int64_t()> utc_offset;
};

// The system clock and the system's time zone.
WallClock system_wall_clock();

}  // namespace qirt
