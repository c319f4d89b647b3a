/*
 * Gives the two-week chart's figures as plain numbers, leaving the arithmetic to the goals
 * functions that the panel's chart also uses.
 */
#include "app/reports/goals_chart.hpp"

#include "app/reports/goals.hpp"
#include "app/state/app.hpp"
#include "app/view/goals_charts.hpp"

namespace qirt::view {

std::array<std::int64_t, 14> last_fourteen_days(const App& app) {
  const auto days = goals::last_two_weeks(goals::today_number(app), goals::words_today(app), app.editor.script.writing);
  std::array<std::int64_t, 14> values{};
  for (std::size_t i = 0; i < days.size(); ++i) values[i] = days[i].words;
  return values;
}

float day_chart_scale(const std::array<std::int64_t, 14>& values, std::uint32_t goal) {
  std::array<goals::DayWords, 14> days{};
  // Word counts are all that is filled in, since `values` carries no dates; the rest of each
  // record keeps its initial value.
  for (std::size_t i = 0; i < days.size(); ++i) days[i].words = values[i];
  return goals::two_week_scale(days, goal);
}

float day_bar_height(std::int64_t value, float scale) { return goals::day_bar_height(value, scale); }

float goal_line_top(std::uint32_t goal, float scale) { return goals::goal_line_top(goal, scale); }

}  // namespace qirt::view
