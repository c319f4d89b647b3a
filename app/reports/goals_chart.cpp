#include "app/reports/goals_chart.hpp"

#include <algorithm>

#include "app/reports/goals.hpp"
#include "app/shell/app.hpp"
#include "qirt/core/script.hpp"

namespace qirt::view {

std::array<std::int64_t, 14> last_fourteen_days(const App& app) {
  std::array<std::int64_t, 14> values{};
  const auto today = script::parse_date(goals::today_key(app));
  if (!today) return values;
  const auto& days = app.editor.script.writing;
  for (std::int64_t i = 0; i < 14; ++i) {
    std::int64_t value = 0;
    if (i == 13) {
      value = goals::words_today(app);
    } else {
      const std::string key = script::format_date(*today - 13 + i);
      const auto found = std::find_if(days.begin(), days.end(), [&](const WritingDay& d) { return d.day == key; });
      if (found != days.end())
        value = static_cast<std::int64_t>(found->finish) - static_cast<std::int64_t>(found->start);
    }
    values[static_cast<std::size_t>(i)] = std::max<std::int64_t>(value, 0);
  }
  return values;
}

float day_chart_scale(const std::array<std::int64_t, 14>& values, std::uint32_t goal) {
  const std::int64_t largest = std::max(*std::max_element(values.begin(), values.end()),
                                        static_cast<std::int64_t>(goal));
  return largest > 0 ? static_cast<float>(largest) : 1.0f;
}

float day_bar_height(std::int64_t value, float scale) {
  if (value <= 0) return 3.0f;
  return std::max(static_cast<float>(value) / scale * day_chart_height, 4.0f);
}

float goal_line_top(std::uint32_t goal, float scale) {
  return std::max(0.0f, day_chart_height - static_cast<float>(goal) / scale * day_chart_height);
}

}  // namespace qirt::view
