#include "qirt/core/stats.hpp"

#include "qirt/core/script.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace qirt::stats {
namespace {

// ---- writing tallies ------------------------------------------------------

WritingDay day_with_hours(std::string day, std::vector<std::pair<int, std::uint32_t>> hours) {
  WritingDay d;
  d.day = std::move(day);
  for (auto [h, n] : hours) d.hours[static_cast<std::size_t>(h)] = n;
  return d;
}

WritingDay day_with_words(std::int64_t number, std::uint32_t start, std::uint32_t finish) {
  WritingDay d;
  d.day = script::format_date(number);
  d.start = start;
  d.finish = finish;
  return d;
}

TEST(HourTotals, SumsEachHourOverAllDays) {
  EXPECT_EQ(hour_totals({}), (std::array<std::uint64_t, 24>{}));
  const auto totals = hour_totals({day_with_hours("2024-01-01", {{0, 5}, {23, 7}}),
                                   day_with_hours("2024-01-02", {{0, 1}})});
  EXPECT_EQ(totals[0], 6u);
  EXPECT_EQ(totals[23], 7u);
  EXPECT_EQ(totals[12], 0u);
}

TEST(HourTotals, LargeCountsDoNotWrap) {
  // A damaged file can hold any 32-bit count; the sums stay exact in 64 bits.
  const std::uint32_t big = std::numeric_limits<std::uint32_t>::max();
  const std::vector<WritingDay> days(3, day_with_hours("2024-01-01", {{4, big}}));
  EXPECT_EQ(hour_totals(days)[4], 3ull * big);
  EXPECT_EQ(peak_hours(days), (HourRange{4, 5}));
}

TEST(PeakHours, NeedsThreeActiveDaysAndThreeHundredWords) {
  struct Case {
    const char* what;
    std::vector<WritingDay> days;
    std::optional<HourRange> expected;
  };
  const Case cases[] = {
      {"no days", {}, std::nullopt},
      {"two active days however many words",
       {day_with_hours("2024-01-01", {{9, 5000}}), day_with_hours("2024-01-02", {{9, 5000}}),
        day_with_hours("2024-01-03", {})},
       std::nullopt},
      {"three days, 299 words",
       {day_with_hours("2024-01-01", {{9, 100}}), day_with_hours("2024-01-02", {{9, 100}}),
        day_with_hours("2024-01-03", {{9, 99}})},
       std::nullopt},
      {"three days, 300 words",
       {day_with_hours("2024-01-01", {{9, 100}}), day_with_hours("2024-01-02", {{9, 100}}),
        day_with_hours("2024-01-03", {{9, 100}})},
       HourRange{9, 10}},
      {"window across midnight",
       {day_with_hours("2024-01-01", {{23, 100}}), day_with_hours("2024-01-02", {{0, 100}}),
        day_with_hours("2024-01-03", {{1, 100}})},
       HourRange{23, 26}},
      {"equal sums: the earlier window wins",
       {day_with_hours("2024-01-01", {{9, 200}}), day_with_hours("2024-01-02", {{14, 200}}),
        day_with_hours("2024-01-03", {{9, 1}, {14, 1}})},
       HourRange{9, 10}},
      {"a window starting on an empty hour is narrowed",
       {day_with_hours("2024-01-01", {{10, 100}}), day_with_hours("2024-01-02", {{11, 100}}),
        day_with_hours("2024-01-03", {{10, 50}, {11, 50}})},
       HourRange{10, 12}},
  };
  for (const auto& c : cases) EXPECT_EQ(peak_hours(c.days), c.expected) << c.what;
}

TEST(WritingStreak, CountsRunsOfGoalDays) {
  const std::int64_t today = *script::parse_date("2024-06-10");
  const std::vector<WritingDay> three_before = {day_with_words(today - 3, 0, 500),
                                                day_with_words(today - 2, 1000, 1600),
                                                day_with_words(today - 1, 2000, 2700)};
  struct Case {
    const char* what;
    std::vector<WritingDay> days;
    std::int64_t today_words;
    std::uint32_t goal;
    Streak expected;
  };
  const Case cases[] = {
      {"no days", {}, 0, 500, {0, 0}},
      {"today below the goal", three_before, 499, 500, {3, 3}},
      {"today reaches the goal before its record exists", three_before, 500, 500, {4, 4}},
      {"last goal day before yesterday",
       {day_with_words(today - 4, 0, 500), day_with_words(today - 3, 0, 500),
        day_with_words(today - 2, 0, 500)},
       0, 500, {0, 3}},
      {"goal 0: any word counts, fewer words never",
       {day_with_words(today - 2, 10, 11), day_with_words(today - 1, 50, 40)},
       0, 0, {0, 1}},
      {"two records for one day count once",
       {day_with_words(today - 1, 0, 600), day_with_words(today - 1, 0, 700)},
       0, 500, {1, 1}},
      {"malformed and future days are ignored",
       {WritingDay{"2024-06-xx", {}, 0, 900}, day_with_words(today + 1, 0, 900),
        day_with_words(today - 1, 0, 900)},
       0, 500, {1, 1}},
      {"a year beyond the day-number range gives no day",
       {WritingDay{"9223372036854775807-12-31", {}, 0, 900},
        WritingDay{"-9223372036854775807-01-01", {}, 0, 900}},
       0, 500, {0, 0}},
      {"today's record is replaced by the words so far",
       {day_with_words(today, 0, 9000)}, 10, 500, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(writing_streak(c.days, today, c.today_words, c.goal), c.expected) << c.what;
  }
}

TEST(WritingStreak, GoalDaysOneToEightWithAGap) {
  std::vector<WritingDay> days;
  for (std::int64_t d : {1, 2, 3, 7, 8}) days.push_back(day_with_words(d, 0, 100));
  EXPECT_EQ(writing_streak(days, 9, 0, 100), (Streak{2, 3}));
  EXPECT_EQ(goal_days(days, 9, 0, 100), (std::vector<std::int64_t>{1, 2, 3, 7, 8}));
  EXPECT_EQ(goal_days(days, 2, 0, 100), (std::vector<std::int64_t>{1}));  // today's words are 0
}

TEST(WritingStreak, ExtremeDayNumbersDoNotOverflow) {
  const auto lowest = std::numeric_limits<std::int64_t>::min();
  const auto highest = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(writing_streak({}, lowest, 1, 0), (Streak{1, 1}));
  EXPECT_EQ(writing_streak({}, highest, 1, 0), (Streak{1, 1}));
  EXPECT_EQ(writing_streak({day_with_words(0, 0, 5)}, highest, 1, 0), (Streak{1, 1}));
}

}  // namespace
}  // namespace qirt::stats
