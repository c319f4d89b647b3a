// The two-week chart's figures over tallies the tests write.

#include <gtest/gtest.h>

#include <memory>

#include "app/reports/goals.hpp"
#include "app/reports/goals_chart.hpp"
#include "app/tests/reports/goals_fixture.hpp"
#include "app/tests/support/fixture.hpp"

namespace qirt {
namespace {

using testing::march_7;

// Checks how the two-week chart turns a script's writing records into bar values, then how those
// values become pixel heights and a goal line on a shared scale. The first test runs the full path
// from App to figures; the second feeds the scaling functions plain numbers. The helper leaves
// hours at their defaults, as no check here reads them.
WritingDay day(const char* key, std::uint32_t start, std::uint32_t finish) {
  WritingDay d;
  d.day = key;
  d.start = start;
  d.finish = finish;
  return d;
}

TEST(GoalsChart, FourteenDaysOldestFirstWithTodayLast) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  app.wall_clock = {[] { return march_7 + 12 * 3600; }, [] { return std::int64_t{0}; }};
  Script script;
  script.blocks = {Block{BlockKind::Action, "one two three four five"}};
  script.writing = {day("2025-02-21", 0, 999),   // 14 days back: outside the chart
                    day("2025-02-22", 10, 60),   // the oldest bar
                    day("2025-03-01", 0, 40), day("2025-03-01", 0, 900),  // the first record of a day counts
                    day("2025-03-05", 80, 20),   // fewer words than at the start: 0
                    day("nonsense", 0, 500), day("2025-03-07", 2, 2)};
  app.editor = Editor(std::move(script));
  const auto values = view::last_fourteen_days(app);
  // Today's 3 is the live script's five words less the record's start of 2, not its stored finish.
  // 1 March is index 7, seven days after 22 February.
  const std::array<std::int64_t, 14> expected = {50, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 0, 0, 3};
  EXPECT_EQ(values, expected);
}

TEST(GoalsChart, BarsAndTheGoalLineShareOneScale) {
  const std::array<std::int64_t, 14> quiet{};
  EXPECT_EQ(view::day_chart_scale(quiet, 0), 1.0f);
  std::array<std::int64_t, 14> values{};
  values[0] = 100;
  values[13] = 400;
  EXPECT_EQ(view::day_chart_scale(values, 0), 400.0f);
  EXPECT_EQ(view::day_chart_scale(values, 2000), 2000.0f);
  struct Case {
    std::int64_t value;
    float scale, height;
  };
  // A full bar is 56 high, so 100 of 400 gives 14. 20 of 400 would be 2.8 and is raised to 4; an
  // empty day gets 3.
  const Case bars[] = {{0, 400, 3}, {1, 400, 4}, {20, 400, 4}, {100, 400, 14}, {400, 400, 56}, {200, 2000, 5.6f}};
  for (const Case& c : bars) EXPECT_FLOAT_EQ(view::day_bar_height(c.value, c.scale), c.height) << c.value;
  EXPECT_FLOAT_EQ(view::goal_line_top(2000, 2000), 0.0f);
  EXPECT_FLOAT_EQ(view::goal_line_top(500, 1000), 28.0f);
  EXPECT_FLOAT_EQ(view::goal_line_top(250, 250), 0.0f);
}

}  // namespace
}  // namespace qirt
