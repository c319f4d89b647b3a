/*
 * Builds the goals card: today's words, the goal and sprint controls and the two-week chart in a
 * top row, then a divider, then the streak and the hours of writing. panel_view has one function
 * build each block as a column and sets the blocks side by side by portions. The app is read and
 * not changed here; stopping a sprint, for instance, is sent as a message. The figures are worked
 * out again on every call, and `urdu` is handed down to choose texts and mirror rows.
 */
#include "app/reports/goals_panel.hpp"

#include <algorithm>
#include <numeric>

#include "app/reports/goals.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/pickers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/goals_charts.hpp"
#include "app/view/icons.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::goals {
namespace {

namespace slot = ui::slot;
using view::palette_colour;

// Brings a signed count into the range the text formatters take: negatives become 0 and larger
// values stop at the 32-bit maximum.
std::uint32_t clamp_count(std::int64_t n) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(n, 0, UINT32_MAX));
}

gui::Element caption(std::string_view text) { return ui::colored_text(text, 12.0f, palette_colour(9)); }

gui::Element small_text(std::string_view text, std::size_t colour) {
  return ui::colored_text(text, 11.0f, palette_colour(colour));
}

gui::Flex block_column(std::vector<gui::Element> parts, float spacing) {
  gui::Flex column(gui::Axis::Vertical, std::move(parts));
  column.spacing(spacing).width(gui::Length::fill());
  return column;
}

// A portion has meaning against the others in the same row: 2, 3 and 4 divide a row into ninths.
gui::Element share(gui::Element block, std::uint16_t portion) {
  gui::Container c(std::move(block));
  c.width(gui::Length::fill_portion(portion));
  return c;
}

gui::Element today_block(const App& app, bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  const std::int64_t today = words_today(app);
  // Today's count can be negative after deletions. Anything below 1 is shown as a bare 0, without
  // the plus sign.
  const std::string count = today >= 1 ? "+" + i18n::format_count(urdu, clamp_count(today)) : i18n::format_count(urdu, 0);
  gui::Element goal_line;
  // A goal of 0 means that none is set. It has to be tested first, because otherwise a day with no
  // words would count as having met it. Reaching the goal exactly counts as met.
  if (app.daily_goal == 0) {
    goal_line = small_text(t[slot::words_627], 10);
  } else if (today < static_cast<std::int64_t>(app.daily_goal)) {
    goal_line = small_text(i18n::goal_of_words(t, urdu, app.daily_goal), 10);
  } else {
    goal_line = small_text(t[slot::goal_met], 20);
  }
  std::vector<gui::Element> parts;
  parts.push_back(ui::align_to_start(urdu, caption(t[slot::today_477])));
  parts.push_back(ui::align_to_start(urdu, ui::label(count, 24.0f, palette_colour(8), true)));
  parts.push_back(ui::align_to_start(urdu, std::move(goal_line)));
  return block_column(std::move(parts), 4);
}

// The row of small buttons at their own height: a button's filling content
// would otherwise ask its column for all the height left.
constexpr float small_button_height = 28.0f;

// Shows the buttons that start a sprint while none runs, else the time left with a stop button.
// Both rows have the same fixed height, so the block does not jump when a sprint starts or ends.
gui::Element sprint_controls(const App& app, bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  if (!app.sprint) {
    gui::Flex buttons = ui::row_from_list(urdu, sprint_buttons(urdu));
    buttons.spacing(6).height(gui::Length::fixed(small_button_height));
    return buttons;
  }
  view::ButtonContent stop = view::ButtonContent::make(urdu, view::ButtonTone::Secondary, t[slot::stop_the_sprint]);
  stop.large = false;
  // The press carries a message and the sprint itself is left alone here, as `app` is const.
  stop.press(Message(MessageTag::StopSprint));
  std::vector<gui::Element> parts;
  parts.push_back(ui::colored_text(sprint_status(app), 12.0f, palette_colour(8)));
  parts.push_back(view::button_content(stop));
  gui::Flex row = ui::mirrored_row(urdu, 8, std::move(parts));
  row.height(gui::Length::fixed(small_button_height));
  return row;
}

gui::Element goal_and_sprint_block(const App& app, bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  const std::vector<std::string> labels = daily_goal_labels(urdu);
  std::vector<ui::OptionItem<std::uint32_t>> options;
  // Presets and labels are paired by index. Stopping at the shorter list means a preset without a
  // label is left out and neither list is read past its end.
  for (std::size_t i = 0; i < daily_goal_presets.size() && i < labels.size(); ++i)
    options.push_back({daily_goal_presets[i], labels[i]});
  std::vector<gui::Element> parts;
  parts.push_back(ui::align_to_start(urdu, caption(t[slot::daily_goal])));
  parts.push_back(ui::align_to_start(urdu, ui::daily_goal_picker(urdu, options, app.daily_goal)));
  parts.push_back(ui::align_to_start(urdu, caption(t[slot::sprint])));
  parts.push_back(ui::align_to_start(urdu, sprint_controls(app, urdu)));
  return block_column(std::move(parts), 8);
}

gui::Element two_week_chart(const std::array<DayWords, 14>& days, std::uint32_t goal, bool urdu) {
  // Bars and goal line are drawn to this one scale, so a bar that reaches the line has reached the
  // goal.
  const float scale = two_week_scale(days, goal);
  std::vector<gui::Element> bars = day_bars(days, goal, scale, urdu);
  gui::Flex row = ui::row_from_list(urdu, std::move(bars));
  row.spacing(5).width(gui::Length::fill()).height(gui::Length::fixed(day_chart_height));
  // Without a goal there is no line to lay over the bars, so the row is returned as it is.
  if (goal == 0) return row;
  // An empty space has no colour of its own; the container around it, 1 high and filled, is what
  // appears as the line.
  gui::Container line(gui::space(gui::Length::fill(), gui::Length::fill()));
  line.width(gui::Length::fill()).height(gui::Length::fixed(1)).style(
      style::colour_fill(palette_colour(11).with_alpha(0.45f)));
  gui::Container place{gui::Element(std::move(line))};
  place.width(gui::Length::fill()).height(gui::Length::fixed(day_chart_height));
  // The top padding pushes the line down to its height. With a chart height of 56, a scale of 1000
  // and a goal of 250, the line stands 42 below the top.
  place.padding(gui::Padding{goal_line_top(goal, scale), 0, 0, 0});
  gui::Stack stack = gui::stack(std::move(row), std::move(place));
  stack.width(gui::Length::fill()).height(gui::Length::fixed(day_chart_height));
  return stack;
}

gui::Element last_two_weeks_block(const App& app, bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  const auto days = last_two_weeks(today_number(app), words_today(app), app.editor.script.writing);
  // The int64_t start value makes the sum 64-bit; a plain 0 would make accumulate add up in int.
  const std::int64_t sum = std::accumulate(days.begin(), days.end(), std::int64_t{0},
                                           [](std::int64_t a, const DayWords& d) { return a + d.words; });
  std::vector<gui::Element> header;
  header.push_back(caption(t[slot::last_two_weeks]));
  // Takes up the free width, which sets the caption and the sum at opposite ends of the header.
  header.push_back(gui::horizontal_space());
  // Without words the text is empty but still added, so the header keeps its three parts.
  header.push_back(small_text(sum >= 1 ? i18n::word_count(t, urdu, clamp_count(sum)) : std::string(), 10));
  gui::Flex header_row = ui::mirrored_fill_row(urdu, 0, std::move(header));
  gui::Flex labels = ui::row_from_list(urdu, day_labels(days, urdu));
  // The same spacing as the row of bars, which keeps the labels under their bars; change both
  // together.
  labels.spacing(5).width(gui::Length::fill());
  std::vector<gui::Element> chart;
  chart.push_back(two_week_chart(days, app.daily_goal, urdu));
  chart.push_back(std::move(labels));
  std::vector<gui::Element> parts;
  parts.push_back(std::move(header_row));
  parts.push_back(block_column(std::move(chart), 6));
  // The hint appears when the whole two weeks are empty and goes once any words are counted.
  if (sum == 0) parts.push_back(ui::align_to_start(urdu, small_text(t[slot::each_days_words_will_show], 10)));
  return block_column(std::move(parts), 10);
}

gui::Element streak_block(const App& app, bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  const stats::Streak streak =
      stats::writing_streak(app.editor.script.writing, today_number(app), words_today(app), app.daily_goal);
  std::string under;
  // The longest streak is mentioned when it beats the current one, as with 3 against 8. When both
  // are 0 the invitation to start is shown. At 8 against 8 the line stays empty, since the current
  // streak is already the longest.
  if (streak.current < streak.longest) {
    under = i18n::longest_streak(t, urdu, streak.longest);
  } else if (streak.current == 0) {
    under = t[slot::write_today_to_start_a];
  }
  std::vector<gui::Element> parts;
  parts.push_back(ui::align_to_start(urdu, caption(t[slot::days_in_a_row_564])));
  parts.push_back(ui::align_to_start(urdu, ui::label(i18n::days_text(t, urdu, streak.current), 18.0f, palette_colour(8), true)));
  parts.push_back(ui::align_to_start(urdu, small_text(under, 10)));
  return block_column(std::move(parts), 4);
}

gui::Element hours_block(const App& app, bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  const auto& days = app.editor.script.writing;
  const std::array<std::uint64_t, 24> totals = stats::hour_totals(days);
  // Raised to at least 1, so that hour_cells does not receive 0 as the largest value when nothing
  // has been recorded.
  const std::uint64_t largest = std::max<std::uint64_t>(*std::max_element(totals.begin(), totals.end()), 1);
  // Empty when no peak can be named. The same range goes to the cells and to the summary, so the
  // two agree.
  const std::optional<stats::HourRange> window = stats::peak_hours(days);
  gui::Flex cells = ui::row_from_list(urdu, hour_cells(totals, largest, window, urdu));
  cells.spacing(3).width(gui::Length::fill()).height(gui::Length::fixed(hour_cell_height));
  gui::Flex axis = ui::row_from_list(urdu, hour_axis_labels(urdu));
  axis.width(gui::Length::fill());
  // The remainder turns a range that reaches or passes midnight back into clock hours: an end of
  // 24 becomes 0 and 25 becomes 1.
  const std::string summary = window ? i18n::most_written_hours(t, urdu, window->start % 24, window->end % 24)
                                     : std::string(t[slot::a_few_days_of_writing]);
  std::vector<gui::Element> parts;
  parts.push_back(ui::align_to_start(urdu, caption(t[slot::when_you_write])));
  parts.push_back(std::move(cells));
  parts.push_back(std::move(axis));
  parts.push_back(ui::align_to_start(urdu, small_text(summary, 9)));
  return block_column(std::move(parts), 6);
}

}  // namespace

gui::Element panel_view(const App& app) {
  // Read once here and passed to every block, so the whole card is laid out in one direction.
  const bool urdu = app.ui_urdu;
  std::vector<gui::Element> top;
  top.push_back(share(today_block(app, urdu), 2));
  top.push_back(share(goal_and_sprint_block(app, urdu), 3));
  top.push_back(share(last_two_weeks_block(app, urdu), 4));
  gui::Flex top_row = ui::row_from_list(urdu, std::move(top));
  top_row.spacing(24).width(gui::Length::fill());
  std::vector<gui::Element> bottom;
  // The portions add up to 9, as 2, 3 and 4 do above, so the streak gets the same share of its row
  // as today's words and the hours get the share of the other two blocks.
  bottom.push_back(share(streak_block(app, urdu), 2));
  bottom.push_back(share(hours_block(app, urdu), 7));
  gui::Flex bottom_row = ui::row_from_list(urdu, std::move(bottom));
  bottom_row.spacing(24).width(gui::Length::fill());
  // Made like the chart's goal line: an empty space whose container is 1 high and filled with a
  // colour.
  gui::Container divider(gui::space(gui::Length::fill(), gui::Length::fill()));
  divider.width(gui::Length::fill()).height(gui::Length::fixed(1)).style(style::colour_fill(palette_colour(6)));
  std::vector<gui::Element> rows;
  rows.push_back(std::move(top_row));
  rows.push_back(std::move(divider));
  rows.push_back(std::move(bottom_row));
  gui::Container card(block_column(std::move(rows), 14));
  card.width(gui::Length::fill()).padding(gui::Padding{14, 16, 14, 16}).style(style::card);
  return card;
}

}  // namespace qirt::goals
