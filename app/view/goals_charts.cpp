/*
 * Works out the figures behind the goals charts and builds their widgets. last_two_weeks makes the
 * fourteen days with today at index 13, a position that the bars and labels rely on.
 * two_week_scale then takes the peak, and the same scale must go to day_bars and goal_line_top, or
 * the line and the bars would not share a measure. Colours stay plain slot and alpha pairs until
 * colour_of looks them up in the palette.
 */
#include "app/view/goals_charts.hpp"

#include <algorithm>
#include <ostream>

#include "app/state/messages/appearance.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/icons.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"
#include "qirt/gui/tooltip.hpp"

namespace qirt::goals {
namespace {

// Limits the count before narrowing it; a bare cast would turn -1 into 4294967295.
std::uint32_t clamp_count(std::int64_t n) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(n, 0, UINT32_MAX));
}

gui::Color colour_of(BarColour c) {
  const gui::Color base = view::palette_colour(c.slot);
  return c.alpha < 0 ? base : base.with_alpha(c.alpha);
}

// The chart's tooltip bubble: 12 px text in the secondary colour, 4 from the cell.
gui::Element with_chart_tip(gui::Element cell, const std::string& text) {
  gui::Container bubble(ui::colored_text(text, 12.0f, view::palette_colour(9)));
  bubble.padding(gui::Padding{4, 8, 4, 8}).style(style::popover);
  gui::Tooltip tip = gui::tooltip(std::move(cell), std::move(bubble), gui::TooltipPosition::Top);
  tip.gap(4.0f);
  return tip;
}

gui::Element filled_box(float height, gui::ContainerStyleFn style) {
  gui::Container bar(gui::space(gui::Length::fill(), gui::Length::fill()));
  bar.width(gui::Length::fill()).height(gui::Length::fixed(height)).style(std::move(style));
  return bar;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const DayWords& d) {
  return out << "DayWords{" << d.day << ", " << d.words << '}';
}

// Finds a day's record by its date text, so format_date must write days just as WritingDay does.
// Today's figure is taken from words_today, and a record for today in the list is ignored.
std::array<DayWords, 14> last_two_weeks(std::int64_t today, std::int64_t words_today,
                                        const std::vector<WritingDay>& days) {
  std::array<DayWords, 14> out{};
  for (std::int64_t i = 0; i < 14; ++i) {
    DayWords& d = out[static_cast<std::size_t>(i)];
    d.day = today - 13 + i;
    std::int64_t words = 0;
    if (i == 13) {
      words = words_today;
    } else {
      const std::string key = script::format_date(d.day);
      const auto found = std::find_if(days.begin(), days.end(), [&](const WritingDay& w) { return w.day == key; });
      // Both sides are made signed before subtracting, so a day that began at 500 words and
      // finished at 380 gives -120, which the max below turns into 0.
      if (found != days.end()) words = static_cast<std::int64_t>(found->finish) - static_cast<std::int64_t>(found->start);
    }
    d.words = std::max<std::int64_t>(words, 0);
  }
  return out;
}

// With a goal of 1000 and a best day of 640 the scale is 1000; a best day of 1500 makes it 1500.
// The fallback of 1 keeps the divisions by scale from dividing by zero.
float two_week_scale(const std::array<DayWords, 14>& days, std::uint32_t goal) {
  std::int64_t largest = goal;
  for (const DayWords& d : days) largest = std::max(largest, d.words);
  return largest > 0 ? static_cast<float>(largest) : 1.0f;
}

// At a scale of 1000, 500 words give 28. 20 words give 1.12, raised to 4 so that a day with any
// words stands taller than the 3 of an empty one.
float day_bar_height(std::int64_t words, float scale) {
  if (words <= 0) return 3.0f;
  return std::max(static_cast<float>(words) / scale * day_chart_height, 4.0f);
}

// Counted downwards from the top: a goal of 500 at a scale of 1000 gives 28, and a goal equal to
// the scale gives 0, the top edge.
float goal_line_top(std::uint32_t goal, float scale) {
  return std::max(0.0f, day_chart_height - static_cast<float>(goal) / scale * day_chart_height);
}

// The order of the tests matters. A day without words keeps slot 7 whatever the goal, and a goal
// that is met outranks today, so today's bar moves from slot 9 to 11 on reaching it. A goal of 0
// counts as no goal.
BarColour day_bar_colour(std::int64_t words, std::uint32_t goal, bool today) {
  if (words <= 0) return {7, -1};
  if (goal > 0 && words >= goal) return {11, -1};
  if (today) return {9, -1};
  return {10, 0.75f};
}

std::vector<gui::Element> day_bars(const std::array<DayWords, 14>& days, std::uint32_t goal, float scale, bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> out;
  for (std::size_t k = 0; k < days.size(); ++k) {
    const DayWords& d = days[k];
    const bool empty = d.words <= 0;
    gui::Container cell(filled_box(day_bar_height(d.words, scale),
                                   style::bar_segment(colour_of(day_bar_colour(d.words, goal, k == 13)), 3.0f, empty)));
    cell.width(gui::Length::fill()).height(gui::Length::fixed(day_chart_height)).align_y(gui::Alignment::End);
    // The tip is attached to the full-height cell and not to the bar, so the space above a short
    // bar belongs to it too.
    gui::Container share(with_chart_tip(gui::Element(std::move(cell)), i18n::word_count(t, urdu, clamp_count(d.words))));
    share.width(gui::Length::fill_portion(1)).height(gui::Length::fixed(day_chart_height));
    out.push_back(std::move(share));
  }
  return out;
}

std::vector<gui::Element> day_labels(const std::array<DayWords, 14>& days, bool urdu) {
  std::vector<gui::Element> out;
  for (std::size_t k = 0; k < days.size(); ++k) {
    const std::string key = script::format_date(days[k].day);
    std::uint32_t day_of_month = 0;
    // Takes the digits after the last dash: "2024-03-05" gives "05", then 5 without the leading
    // zero. The digit check keeps std::stoul from throwing on other text, which leaves the day at
    // 0.
    const std::size_t dash = key.rfind('-');
    const std::string tail = dash == std::string::npos ? key : key.substr(dash + 1);
    if (!tail.empty() && std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; }))
      day_of_month = static_cast<std::uint32_t>(std::stoul(tail));
    const std::string text = i18n::format_count(urdu, day_of_month);
    gui::Element label = k == 13 ? gui::Element(ui::strong_text(text, 10.0f, view::palette_colour(8)))
                                 : gui::Element(ui::colored_text(text, 10.0f, view::palette_colour(10)));
    gui::Container cell(std::move(label));
    cell.width(gui::Length::fill_portion(1)).center_x();
    out.push_back(std::move(cell));
  }
  return out;
}

BarColour hour_cell_colour(std::uint32_t hour, std::uint64_t words, std::uint64_t largest,
                           std::optional<stats::HourRange> window) {
  if (words == 0) return {6, -1};
  bool inside = false;
  if (window)
    for (std::uint32_t i = window->start; i < window->end; ++i) inside = inside || i % 24 == hour;
  // Half of the largest gives 0.625, and even a single word stays above 0.25. The inner max avoids
  // dividing by zero, and the min below holds alpha at 1 if words exceed largest.
  const float alpha = static_cast<float>(words) / static_cast<float>(std::max<std::uint64_t>(largest, 1)) * 0.75f + 0.25f;
  return {inside ? std::size_t{11} : std::size_t{10}, std::min(alpha, 1.0f)};
}

std::vector<gui::Element> hour_cells(const std::array<std::uint64_t, 24>& totals, std::uint64_t largest,
                                     std::optional<stats::HourRange> window, bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> out;
  for (std::uint32_t h = 0; h < 24; ++h) {
    gui::Element cell = filled_box(hour_cell_height,
                                   style::bar_segment(colour_of(hour_cell_colour(h, totals[h], largest, window)), 4.0f, true));
    // The total is capped while still unsigned, since a value too big for int64 would turn
    // negative in the cast and show as 0.
    const std::string tip = i18n::hour_label(urdu, h) + std::string(t[ui::slot::wide_separator]) +
                            i18n::word_count(t, urdu, clamp_count(static_cast<std::int64_t>(std::min<std::uint64_t>(totals[h], UINT32_MAX))));
    gui::Container share(with_chart_tip(std::move(cell), tip));
    share.width(gui::Length::fill_portion(1)).height(gui::Length::fixed(hour_cell_height));
    out.push_back(std::move(share));
  }
  return out;
}

std::vector<gui::Element> hour_axis_labels(bool urdu) {
  std::vector<gui::Element> out;
  for (std::uint32_t h : {0u, 6u, 12u, 18u}) {
    gui::Container cell(ui::colored_text(i18n::hour_label(urdu, h), 10.0f, view::palette_colour(10)));
    // Four labels of 6 shares match the 24 cells of one share, so each label spans the cells from
    // its own hour on. For Urdu the text sits at the right, where its span begins once the card
    // has reversed the list.
    cell.width(gui::Length::fill_portion(6)).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
    out.push_back(std::move(cell));
  }
  return out;
}

std::vector<std::string> daily_goal_labels(bool urdu) {
  std::vector<std::string> out;
  for (std::uint32_t goal : daily_goal_presets)
    out.push_back(goal == 0 ? std::string(ui::ui_text(urdu)[ui::slot::none]) : i18n::thousands_count(urdu, goal));
  return out;
}

std::vector<gui::Element> sprint_buttons(bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> out;
  for (std::uint32_t minutes : sprint_lengths) {
    view::ButtonContent c = view::ButtonContent::make(
        urdu, view::ButtonTone::Secondary, i18n::format_count(urdu, minutes) + " " + std::string(t[ui::slot::min_588]));
    c.large = false;
    c.press(msg::StartSprint{minutes});
    out.push_back(view::button_content(c));
  }
  return out;
}

}  // namespace qirt::goals
