/*
 * Builds the foot of the sidebar, with its status line, progress bar and writing streak, and the
 * bar that steps through a serial's episodes. footer_facts reads everything the footer shows into
 * one comparable value, and sidebar_footer hands that value to gui::lazy, so footer_of runs again
 * only when something in it has changed. footer_of must therefore draw from the facts alone and
 * not from the app. The day and its word count are read once per footer and passed along, which
 * keeps status, progress and streak on the same day. The texts can also be asked for singly, each
 * with its own reading of the day.
 */
#include "app/panels/footer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/reports/goals.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/episodes.hpp"
#include "app/state/opening_layout.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/measure.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/lazy.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::view {
namespace {

constexpr float status_size = 12;

std::uint32_t clamp_count(std::int64_t n) {
  // A day's words can come out negative, and such a count shows as 0.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t numbered_pages(const App& app) {
  // Pages without a number are not counted, so the total can be smaller than the number of pages
  // laid out.
  return static_cast<std::uint32_t>(
      std::count_if(app.layout.pages.begin(), app.layout.pages.end(), [](const Page& p) { return p.numbered; }));
}

std::uint32_t page_number_in_view(const App& app) {
  if (app.layout.pages.empty()) return 1;
  // The page in view is held to the last page, as the scroll position may still belong to a longer
  // layout. A page whose number is 0 reads as 1.
  const std::size_t page = std::min(main::current_page(app), app.layout.pages.size() - 1);
  return std::max<std::uint32_t>(app.layout.pages[page].number, 1);
}

std::string status_fitting(const std::vector<std::string>& parts, bool urdu, bool activity, float width) {
  const std::string separator = urdu ? "  |  " : activity ? "  ·  " : "   ·   ";
  // Where the line is too long the parts first close up, then the last ones
  // give way (the minutes first): Urdu text is wider, and with its wide
  // separators its minutes gave way in a sidebar of 288 where the English kept them.
  const std::string close = urdu ? " | " : "  ·  ";
  const auto joined = [&](std::size_t n, const std::string& between) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += (i ? between : "") + parts[i];
    return out;
  };
  // The closer separator is tried before a part is dropped. Three parts are measured wide, then
  // close, then the first two wide, then close. Parts go from the end, so their order in
  // status_text is their order of importance.
  for (std::size_t n = parts.size(); n > 1; --n)
    for (const std::string& between : {separator, close})
      if (std::string out = joined(n, between); ui::text_width(out, status_size, false) <= width) return out;
  // The first part is returned without measuring, even if it is too long; with no parts the result
  // is empty.
  return joined(std::min<std::size_t>(parts.size(), 1), separator);
}

// The status line's parts joined to fit `width`. Measuring is the costly
// part, and the parts change only with a word or a page, so the thread's
// last answer is kept.
std::string fitted_status(const std::vector<std::string>& parts, bool urdu, bool activity, float width) {
  struct Kept {
    std::vector<std::string> parts;
    bool urdu = false, activity = false;
    float width = 0;
    std::string out;
  };
  thread_local std::optional<Kept> kept;
  // Every input of status_fitting is compared, so a new one has to join Kept and this test or an
  // outdated line would come back. There is one entry per thread: calls that alternate between two
  // widths measure each time.
  if (kept && kept->parts == parts && kept->urdu == urdu && kept->activity == activity && kept->width == width)
    return kept->out;
  kept = Kept{parts, urdu, activity, width, status_fitting(parts, urdu, activity, width)};
  return kept->out;
}

}  // namespace

std::string page_position_text(const App& app) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  // Until the layout is complete the total is not known, and a placeholder figure stands in for
  // it.
  if (main::layout_pending(app))
    return i18n::page_of(t, app.ui_urdu, std::to_string(page_number_in_view(app)), main::pending_figure);
  // Without page locks plain counts will do. With locks the pages go by their labels, which need
  // not match a running count.
  if (editor::figures(app.editor).page_locks == 0)
    return i18n::page_of_count(t, app.ui_urdu, page_number_in_view(app), numbered_pages(app));
  const auto label_of = [&](std::size_t i) { return Page::label_text(app.layout.pages[i]); };
  std::string here = "1", last = "1";
  if (!app.layout.pages.empty()) here = label_of(std::min(main::current_page(app), app.layout.pages.size() - 1));
  // Keeps the label of the last numbered page, so unnumbered pages at the end do not become the
  // total. With no pages at all both figures stay "1".
  for (std::size_t i = 0; i < app.layout.pages.size(); ++i)
    if (app.layout.pages[i].numbered) last = label_of(i);
  return i18n::page_of(t, app.ui_urdu, here, last);
}

std::string word_count_text(const App& app) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  const auto total = static_cast<std::uint32_t>(std::min<std::uint64_t>(editor::word_count(app.editor), UINT32_MAX));
  // With a selection the text gives its words out of the total, such as 12 of 2,340.
  if (app.editor.anchor == app.editor.caret) return i18n::word_count(t, app.ui_urdu, total);
  const auto selected = static_cast<std::uint32_t>(stats::count_words(editor::selected_text(app.editor)));
  return i18n::words_of(t, app.ui_urdu, selected, total);
}

namespace {

// The local day and its words, read once for the footer's parts: reading the
// clock's zone is what costs.
struct Today {
  std::int64_t day = 0, words = 0;
};

Today today_of(const App& app) {
  // The same day number goes into the word lookup and the result, so the two belong together even
  // if midnight passes right after.
  const std::int64_t day = goals::today_number(app);
  return {day, goals::words_on(app, day)};
}

std::string status_text(const App& app, float width, const Today& today) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<std::string> parts{page_position_text(app)};
  const bool activity = app.sprint || app.daily_goal > 0;
  // The second part is one of three: a running sprint comes before the daily goal, and the goal
  // before the word count.
  if (app.sprint) parts.push_back(goals::sprint_status(app));
  else if (app.daily_goal > 0) parts.push_back(i18n::today_of(t, urdu, clamp_count(today.words), app.daily_goal));
  else parts.push_back(word_count_text(app));
  // The minutes follow the page count: none until the whole script is laid out.
  if (!activity && app.editor.anchor == app.editor.caret && editor::word_count(app.editor) > 0 &&
      !main::layout_pending(app)) {
    const float pages = typeset::page_count(app.layout);
    // One page counts as one minute, rounded and at least 1: 12.4 pages give 12 and 0.3 gives 1.
    // NaN is replaced first, because converting it to an integer is undefined.
    const auto minutes = static_cast<std::uint32_t>(std::max(1.0f, std::round(std::isnan(pages) ? 1.0f : pages)));
    parts.push_back(i18n::about_minutes(t, urdu, minutes));
  }
  // An empty part would otherwise leave a separator with nothing beside it.
  std::erase_if(parts, [](const std::string& p) { return p.empty(); });
  return fitted_status(parts, urdu, activity, width);
}

float progress_of(const App& app, const Today& today) {
  float fraction;
  // With a goal the bar shows the day's words, so 250 of 1000 gives 0.25 and anything past the
  // goal stays at 1. Without one it shows the place in the script, so page 3 of 12 also gives
  // 0.25.
  if (app.daily_goal > 0) {
    fraction = std::min(1.0f, static_cast<float>(std::max<std::int64_t>(today.words, 0)) /
                                  static_cast<float>(app.daily_goal));
  } else if (main::layout_pending(app)) {
    fraction = 0;  // of a page count not yet known
  } else {
    const std::uint32_t m = numbered_pages(app);
    fraction = m == 0 ? 0.0f : std::min(1.0f, static_cast<float>(page_number_in_view(app)) / static_cast<float>(m));
  }
  // The bar is given at least a thousandth, so its share is never 0.
  return std::max(fraction, 0.001f);
}

std::uint32_t streak_of(const App& app, const Today& today) {
  return stats::writing_streak(app.editor.script.writing, today.day, today.words, app.daily_goal).current;
}

}  // namespace

// With no limit on the width the line keeps all its parts and the wide separators.
std::string sidebar_status_text(const App& app) { return sidebar_status_text(app, gui::kInfinity); }
std::string sidebar_status_text(const App& app, float width) { return status_text(app, width, today_of(app)); }
float sidebar_progress(const App& app) { return progress_of(app, today_of(app)); }
std::uint32_t footer_streak(const App& app) { return streak_of(app, today_of(app)); }

// In Urdu the number comes with its word for days; in English the number stands alone, and the
// tooltip in streak_mark gives the full wording.
std::string streak_days_text(bool urdu, std::uint32_t days) {
  return urdu ? i18n::days_text(ui::ui_text(true), true, days) : i18n::format_count(false, days);
}

namespace {

// What the footer shows, read from the app before it is built: the footer
// is built again only when one of them changed.
struct FooterFacts {
  bool urdu = false;
  std::string status;
  float progress = 0;
  bool goal_met = false;      // the day's goal reached: the bar turns green
  std::uint32_t streak = 0;   // shown from 2 days on
  bool written_today = false; // the flame lit: the goal met, or any words without a goal
  // Colours are picked while the footer is built, so the look has to be among the compared facts,
  // or a change of theme would leave the old colours standing.
  theme::Look look;
  bool operator==(const FooterFacts&) const = default;
};

// The room for the status line repeats the paddings set in footer_of, and the two must change
// together. A rail of 288 leaves 288 - 20 - 16 - 14 - 6 = 232, and 3 less in Urdu for the extra
// padding of its status box.
FooterFacts footer_facts(const App& app) {
  FooterFacts f;
  f.urdu = app.ui_urdu;
  // The footer's box (10 a side), the button's padding (8 a side), the report icon and its gap.
  const float room = app.rail_width - 2 * 10 - 2 * 8 - 14 - 6 - (f.urdu ? 3 : 0);
  const Today today = today_of(app);
  f.status = status_text(app, room, today);
  f.progress = progress_of(app, today);
  f.goal_met = app.daily_goal > 0 && today.words >= static_cast<std::int64_t>(app.daily_goal);
  f.streak = streak_of(app, today);
  // With a goal set, some words are not enough to light the flame: 400 of 500 leaves it unlit,
  // while without a goal a single word lights it.
  f.written_today = app.daily_goal > 0 ? f.goal_met : today.words > 0;
  f.look = theme::current_look();
  return f;
}

gui::Element streak_mark(bool urdu, std::uint32_t days, bool lit) {
  std::vector<gui::Element> parts;
  // The unlit flame takes the same colour as the number beside it, so a streak not yet continued
  // today looks muted.
  parts.push_back(tinted_icon(icons::flame(), 12, lit ? 11 : 10));
  parts.push_back(ui::colored_text(streak_days_text(urdu, days), 11, palette_colour(10)));
  gui::Flex row = ui::mirrored_row(urdu, 3, std::move(parts));
  return with_tooltip_hint(urdu, gui::Element(std::move(row)), i18n::streak_text(ui::ui_text(urdu), urdu, days),
                           std::nullopt, TooltipPosition::Top);
}

gui::Element footer_of(const FooterFacts& f) {
  const bool urdu = f.urdu;
  gui::Text status = ui::colored_text(f.status, status_size, palette_colour(10));
  // The text was already cut to the room it has. Wrapping is off so that a single part still too
  // long stays on one line and does not make the footer taller.
  status.wrapping(gui::Wrapping::None);
  gui::Container status_box{gui::Element(std::move(status))};
  // The box fills the row, so the text has to be aligned inside it: to the right in Urdu, to the
  // left otherwise.
  status_box.width(gui::Length::fill()).center_y().align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  if (urdu) status_box.padding(gui::Padding{0, 3, 0, 0});
  gui::Container icon_box{tinted_icon(icons::bar_chart(), 14, 10)};
  icon_box.width(gui::Length::fixed(14)).center_y();
  std::vector<gui::Element> status_parts;
  status_parts.push_back(gui::Element(std::move(status_box)));
  status_parts.push_back(gui::Element(std::move(icon_box)));
  gui::Flex status_row = ui::mirrored_fill_row(urdu, 6, std::move(status_parts));
  gui::Button<Message> button = gui::button<Message>(gui::Element(std::move(status_row)));
  button.width(gui::Length::fill()).padding(gui::Padding{4, 8, 4, 8}).style(style::ghost_button);
  // The whole status row is the button that opens and closes the report, not just the icon.
  button.on_press(Message(MessageTag::ToggleReport));
  const ui::UiText& t = ui::ui_text(urdu);
  gui::Element report = with_tooltip(urdu, gui::Element(std::move(button)), t[ui::slot::report], std::string("⇧R"),
                                     TooltipPosition::Top);
  gui::Element progress = share_bar(urdu, f.progress, 3, f.goal_met ? BarTone::Green : BarTone::Muted);
  // Two days in a row or more: the streak mark follows the bar.
  if (f.streak >= 2) {
    std::vector<gui::Element> parts;
    // The bar is moved into its box here, and progress is given the finished row at the end of
    // this branch. The code below then pads whichever of the two it holds.
    gui::Container bar_box{std::move(progress)};
    bar_box.width(gui::Length::fill()).center_y();
    parts.push_back(gui::Element(std::move(bar_box)));
    parts.push_back(streak_mark(urdu, f.streak, f.written_today));
    gui::Flex row = ui::mirrored_fill_row(urdu, 8, std::move(parts));
    progress = std::move(row);
  }
  gui::Container bar{std::move(progress)};
  bar.width(gui::Length::fill()).padding(gui::Padding{0, 8, 0, 8});
  gui::Flex column(gui::Axis::Vertical, {});
  column.spacing(6).push(std::move(report)).push(gui::Element(std::move(bar)));
  gui::Container box{gui::Element(std::move(column))};
  box.width(gui::Length::fill()).padding(gui::Padding{8, 10, 8, 10});
  return box;
}

}  // namespace

gui::Element sidebar_footer(const App& app) { return gui::lazy(footer_facts(app), footer_of); }

gui::Element episode_step_button(bool urdu, int step, bool enabled) {
  // Back points left and forward right in English; Urdu turns both round, as its row runs from
  // right to left. Going back in Urdu gives true != true, so the chevron points right.
  const bool points_left = (step < 0) != urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  gui::Button<Message> b = gui::button<Message>(
      tinted_icon(points_left ? icons::chevron_left() : icons::chevron_right(), 14, enabled ? 9 : 7));
  b.padding(6).style(style::ghost_button);
  // At either end of the serial the button stays in place with its tooltip, dimmed and without a
  // message, so the row does not shift.
  if (enabled) b.on_press(Message(msg::StepEpisode{step}));
  return with_tooltip(urdu, gui::Element(std::move(b)),
                      t[step < 0 ? ui::slot::previous_episode : ui::slot::next_episode],
                      std::string(step < 0 ? "⌥[" : "⌥]"), TooltipPosition::Bottom);
}

gui::Element episode_bar(const App& app) {
  // Any serial gets this bar, even one with a single episode, unlike the choice in
  // view_episode_scope.
  if (!app.serial) return gui::fixed_space(0, 0);
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const std::size_t before = app.serial->before.size(), after = app.serial->after.size();
  std::vector<gui::Element> inner;
  inner.push_back(ui::strong_text_str(
      i18n::episode_of(t, urdu, static_cast<std::uint32_t>(before + 1), static_cast<std::uint32_t>(before + after + 1)),
      13, palette_colour(8)));
  inner.push_back(gui::horizontal_space());
  inner.push_back(tinted_icon(icons::chevron_down(), 12, 10));
  gui::Flex row = ui::mirrored_fill_row(urdu, 8, std::move(inner));
  gui::Button<Message> episodes = gui::button<Message>(gui::Element(std::move(row)));
  episodes.width(gui::Length::fill()).padding(gui::Padding{6, 10, 6, 10});
  // The row keeps its chosen look while the episode list is open, and pressing it again closes the
  // list.
  episodes.style(style::list_row_button(app.episode_list_open)).on_press(Message(MessageTag::ToggleEpisodeList));
  std::vector<gui::Element> parts;
  // The parts are listed in reading order and mirrored_fill_row turns them for Urdu, so the step
  // back stays at the reading side's start.
  parts.push_back(episode_step_button(urdu, -1, before > 0));
  parts.push_back(gui::Element(std::move(episodes)));
  parts.push_back(episode_step_button(urdu, 1, after > 0));
  gui::Flex bar = ui::mirrored_fill_row(urdu, 4, std::move(parts));
  gui::Container box{gui::Element(std::move(bar))};
  box.width(gui::Length::fill()).padding(gui::Padding{0, 12, 10, 12});
  return box;
}

}  // namespace qirt::view
