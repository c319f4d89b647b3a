#pragma once
// The figures of the goals card's two-week chart: the words of each day,
// the scale the bars share, and the heights of bars and goal line.

#include <array>
#include <cstdint>

namespace qirt {
struct App;
}

namespace qirt::view {

inline constexpr float day_chart_height = 56.0f;  // as goals::day_chart_height

// Today and the 13 days before it, oldest first: words today for today,
// else finish − start of the first record of that day; never below 0.
std::array<std::int64_t, 14> last_fourteen_days(const App& app);

// The largest value, raised to the goal when that is larger; 1 for 0.
float day_chart_scale(const std::array<std::int64_t, 14>& values, std::uint32_t goal);
// 3 px for a day without words, else max(v / scale × 56, 4).
float day_bar_height(std::int64_t value, float scale);
// The goal line's offset from the chart's top: max(0, 56 − goal / scale × 56).
float goal_line_top(std::uint32_t goal, float scale);

}  // namespace qirt::view
