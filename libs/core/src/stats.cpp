#include "qirt/core/stats.hpp"

#include "qirt/core/script.hpp"

#include <algorithm>
#include <limits>

namespace qirt::stats {
namespace {

std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
  std::uint64_t out = 0;
  return __builtin_add_overflow(a, b, &out) ? std::numeric_limits<std::uint64_t>::max() : out;
}

bool meets_goal(std::int64_t words, std::uint32_t goal) {
  return goal > 0 ? words >= static_cast<std::int64_t>(goal) : words >= 1;
}

std::uint32_t saturate_u32(std::size_t n) {
  return n > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                       : static_cast<std::uint32_t>(n);
}

}  // namespace

// ---- writing tallies ------------------------------------------------------

std::array<std::uint64_t, 24> hour_totals(const std::vector<WritingDay>& days) {
  std::array<std::uint64_t, 24> totals{};
  for (const auto& day : days) {
    for (std::size_t h = 0; h < 24; ++h) totals[h] = add_saturating(totals[h], day.hours[h]);
  }
  return totals;
}

std::optional<HourRange> peak_hours(const std::vector<WritingDay>& days) {
  const auto totals = hour_totals(days);
  const auto active = std::count_if(days.begin(), days.end(), [](const WritingDay& d) {
    return std::any_of(d.hours.begin(), d.hours.end(), [](std::uint32_t n) { return n != 0; });
  });
  std::uint64_t grand = 0;
  for (auto t : totals) grand = add_saturating(grand, t);
  if (active < 3 || grand < 300) return std::nullopt;

  std::uint32_t best = 0;
  std::uint64_t best_sum = 0;
  for (std::uint32_t k = 0; k < 24; ++k) {
    const std::uint64_t sum =
        add_saturating(add_saturating(totals[k], totals[(k + 1) % 24]), totals[(k + 2) % 24]);
    if (k == 0 || sum > best_sum) {
      best = k;
      best_sum = sum;
    }
  }
  std::optional<std::uint32_t> first;
  std::uint32_t last = 0;
  for (std::uint32_t h = best; h < best + 3; ++h) {
    if (totals[h % 24] == 0) continue;
    if (!first) first = h;
    last = h;
  }
  if (!first) return std::nullopt;
  return HourRange{*first, last + 1};
}

std::vector<std::int64_t> goal_days(const std::vector<WritingDay>& days, std::int64_t today,
                                    std::int64_t today_words, std::uint32_t goal) {
  std::vector<std::int64_t> out;
  for (const auto& record : days) {
    const auto day = script::parse_date(record.day);
    if (!day || *day > today) continue;
    const std::int64_t words = *day == today ? today_words
                                             : static_cast<std::int64_t>(record.finish) -
                                                   static_cast<std::int64_t>(record.start);
    if (meets_goal(words, goal)) out.push_back(*day);
  }
  return out;
}

Streak writing_streak(const std::vector<WritingDay>& days, std::int64_t today,
                      std::int64_t today_words, std::uint32_t goal) {
  auto met = goal_days(days, today, today_words, goal);
  if (meets_goal(today_words, goal) && std::find(met.begin(), met.end(), today) == met.end()) {
    met.push_back(today);
  }
  std::sort(met.begin(), met.end());
  met.erase(std::unique(met.begin(), met.end()), met.end());
  if (met.empty()) return {};

  std::size_t longest = 1;
  std::size_t run = 1;
  for (std::size_t k = 1; k < met.size(); ++k) {
    // met[k - 1] < met[k], so met[k - 1] + 1 cannot overflow.
    run = met[k - 1] + 1 == met[k] ? run + 1 : 1;
    longest = std::max(longest, run);
  }
  // Every day is at most today; the run is current when its last day is today
  // or yesterday. (Written as a difference so no day number can overflow.)
  const std::int64_t latest = met.back();
  const bool current = latest == today || latest + 1 == today;
  return Streak{current ? saturate_u32(run) : 0, saturate_u32(longest)};
}

std::ostream& operator<<(std::ostream& out, const HourRange& r) {
  return out << "HourRange { start: " << r.start << ", end: " << r.end << " }";
}

std::ostream& operator<<(std::ostream& out, const Streak& s) {
  return out << "Streak { current: " << s.current << ", longest: " << s.longest << " }";
}

}  // namespace qirt::stats
