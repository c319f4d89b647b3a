#pragma once
// Summaries of a script for the panels, the board, the reports and the
// checks: the writing tallies' hour totals, best hours and streaks.
// Pure functions of their arguments.

#include "qirt/core/model.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

namespace qirt::stats {

// ---- writing tallies ------------------------------------------------------

// The words of each hour of the day summed over all days (saturating).
std::array<std::uint64_t, 24> hour_totals(const std::vector<WritingDay>& days);

// A half-open range of hour numbers; numbers from 24 on are the hours after
// midnight (24 is hour 0), so callers take them modulo 24.
struct HourRange {
  std::uint32_t start = 0;  // 0 to 23
  std::uint32_t end = 0;    // start + 1 to start + 3

  bool operator==(const HourRange&) const = default;
};

// The busiest stretch of up to three hours around the clock; none with fewer
// than three days that have any hour counted or fewer than 300 words in all.
std::optional<HourRange> peak_hours(const std::vector<WritingDay>& days);

struct Streak {
  std::uint32_t current = 0;  // consecutive goal days ending today or yesterday
  std::uint32_t longest = 0;

  bool operator==(const Streak&) const = default;
};

// `today` is a day number (days since 1970-01-01), `today_words` the words
// written so far today (today's record may lag behind), `goal` the daily goal
// in words, 0 meaning at least one word.
Streak writing_streak(const std::vector<WritingDay>& days, std::int64_t today,
                      std::int64_t today_words, std::uint32_t goal);
// Day numbers of the records that meet the goal, in record order; records with
// a malformed day or a day after today are left out.
std::vector<std::int64_t> goal_days(const std::vector<WritingDay>& days, std::int64_t today,
                                    std::int64_t today_words, std::uint32_t goal);

std::ostream& operator<<(std::ostream&, const HourRange&);
std::ostream& operator<<(std::ostream&, const Streak&);

}  // namespace qirt::stats
