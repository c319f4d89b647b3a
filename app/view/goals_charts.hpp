#pragma once
// The goals card's small charts: the two-week day bars with their day-of-month
// labels, the 24 hour cells of "When you write" with their four hour labels,
// the daily-goal labels and the sprint-length buttons. Each builder gives its
// list in time order; the card reverses it for Urdu.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/state/message.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::goals {

inline constexpr float day_chart_height = 56.0f;
inline constexpr float hour_cell_height = 22.0f;
inline constexpr std::array<std::uint32_t, 5> daily_goal_presets = {0, 250, 500, 1000, 2000};
inline constexpr std::array<std::uint32_t, 3> sprint_lengths = {15, 25, 45};

// One day of the two-week chart: local day number and words, never negative.
struct DayWords {
  std::int64_t day = 0;
  std::int64_t words = 0;
  bool operator==(const DayWords&) const = default;
};
std::ostream& operator<<(std::ostream& out, const DayWords& day);

// today − 13 … today: words today for today, else finish − start of the
// first record of that day (searching from the oldest), else 0.
std::array<DayWords, 14> last_two_weeks(std::int64_t today, std::int64_t words_today,
                                        const std::vector<WritingDay>& days);
// The largest value, raised to the goal when that is larger; 1 for 0.
float two_week_scale(const std::array<DayWords, 14>& days, std::uint32_t goal);
// 3 px for a day without words, else max(v / scale × 56, 4).
float day_bar_height(std::int64_t words, float scale);
// The goal line's offset from the chart's top: max(0, 56 − goal / scale × 56).
float goal_line_top(std::uint32_t goal, float scale);
// The palette slot and alpha of a day's bar; alpha < 0 keeps the colour's own.
struct BarColour {
  std::size_t slot = 0;
  float alpha = -1;
  bool operator==(const BarColour&) const = default;
};
BarColour day_bar_colour(std::int64_t words, std::uint32_t goal, bool today);
// Each in a cell of one equal share, 56 high, the bar at its bottom, with
// the day's word count as a tooltip.
std::vector<gui::Element> day_bars(const std::array<DayWords, 14>& days, std::uint32_t goal, float scale, bool urdu);
// The day of the month of each day, today's in bold.
std::vector<gui::Element> day_labels(const std::array<DayWords, 14>& days, bool urdu);

// An hour's cell: colour 6 for no words, else colour 10 (the accent inside
// the busiest window) at 0.25 + 0.75 × words / largest.
BarColour hour_cell_colour(std::uint32_t hour, std::uint64_t words, std::uint64_t largest,
                           std::optional<stats::HourRange> window);
std::vector<gui::Element> hour_cells(const std::array<std::uint64_t, 24>& totals, std::uint64_t largest,
                                     std::optional<stats::HourRange> window, bool urdu);
// "midnight", "6 am", "noon", "6 pm", each six hour cells wide.
std::vector<gui::Element> hour_axis_labels(bool urdu);

std::vector<std::string> daily_goal_labels(bool urdu);
std::vector<gui::Element> sprint_buttons(bool urdu);

}  // namespace qirt::goals
