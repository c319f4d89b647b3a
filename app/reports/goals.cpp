/*
 * Measures writing as differences: today's words and a sprint's words are both the current total
 * less a stored start. Words that arrive without typing are kept out by moving those starts, not
 * by changing the total. The local day and hour come from the wall clock and its UTC offset, while
 * sprints are timed by app.clock(). The total covers the open script and the other episodes of its
 * serial, whose counts are cached by hash.
 */
#include "app/reports/goals.hpp"

#include <algorithm>
#include <limits>

#include "app/state/app.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "qirt/core/script.hpp"
#include "qirt/store/image.hpp"

namespace qirt::goals {
namespace {

constexpr std::int64_t day_seconds = 86400;
constexpr std::int64_t max_words = std::numeric_limits<std::uint32_t>::max();

// C++ division rounds toward zero, which would put the second before 1970 in day 0. For -1 / 86400
// the quotient is 0 with a remainder, and the signs differ, so the result is -1.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The offset is already added here, so callers pass 0 as the offset to local_day and local_hour;
// passing it again would count it twice.
std::int64_t local_seconds(const App& app) {
  const std::int64_t now = std::max<std::int64_t>(app.wall_clock.seconds(), 0);
  return now + app.wall_clock.utc_offset();
}

std::uint32_t current_local_hour(const App& app) { return local_hour(local_seconds(app), 0); }

}  // namespace

std::uint64_t episode_words(const store::EpisodeImage& episode, const EpisodeWordCounts& cache) {
  if (auto found = cache.by_hash.find(episode.hash); found != cache.by_hash.end()) return found->second;
  auto script = store::load_image(episode.bytes());
  const std::uint64_t words = script ? script->word_count() : 0;
  // The cache is filled even though it arrives as const. An image that fails to load is stored as
  // 0 and is not loaded again under that hash.
  cache.by_hash[episode.hash] = words;
  return words;
}

std::uint64_t other_episode_words(const App& app) {
  if (!app.serial) return 0;
  std::uint64_t words = 0;
  for (const auto* side : {&app.serial->before, &app.serial->after})
    for (const auto& episode : *side) words += episode_words(episode, app.episode_words);
  return words;
}

std::int64_t total_words(const App& app) {
  return static_cast<std::int64_t>(editor::word_count(app.editor) + other_episode_words(app));
}

std::int64_t local_day(std::int64_t unix_seconds, std::int64_t utc_offset) {
  return floor_div(unix_seconds + utc_offset, day_seconds);
}

std::uint32_t local_hour(std::int64_t unix_seconds, std::int64_t utc_offset) {
  std::int64_t r = (unix_seconds + utc_offset) % day_seconds;
  // The remainder of a negative number is negative: -1 becomes 86399, which is hour 23.
  if (r < 0) r += day_seconds;
  return static_cast<std::uint32_t>(r / 3600);
}

std::int64_t today_number(const App& app) { return local_day(local_seconds(app), 0); }

std::string today_key(const App& app) { return script::format_date(today_number(app)); }

void tally_words_this_hour(App& app) {
  const std::string key = today_key(app);
  const std::uint32_t hour = current_local_hour(app);
  editor::record_writing_progress(app.editor, key, hour, other_episode_words(app));
}

void exclude_untyped_words(App& app, std::int64_t before) {
  const std::int64_t now = total_words(app);
  if (now == before) return;
  const std::int64_t delta = now - before;
  editor::shift_day_word_counts(app.editor, today_key(app), delta);
  // If a total of 500 becomes 620 untyped, a sprint start of 480 moves to 600 and the gain stays
  // 20. A loss of words moves it down in the same way.
  if (app.sprint) app.sprint->start_words += delta;
}

std::int64_t words_today(const App& app) { return words_on(app, today_number(app)); }

std::int64_t words_on(const App& app, std::int64_t day_number) {
  const std::string key = script::format_date(day_number);
  const auto& days = app.editor.script.writing;
  for (auto day = days.rbegin(); day != days.rend(); ++day)
    if (day->day == key) return total_words(app) - static_cast<std::int64_t>(day->start);
  return 0;
}

void keep_sprint_to_typed_words(App& app, std::int64_t before) {
  // Going from a total of 900 to a document of 300 moves a start of 880 to 280, so the 20 words
  // gained are kept.
  if (app.sprint) app.sprint->start_words += total_words(app) - before;
}

void start_sprint(App& app, std::uint32_t minutes) {
  const std::chrono::seconds length(static_cast<std::int64_t>(minutes) * 60);
  app.sprint = Sprint{total_words(app), app.clock() + length, length};
}

void stop_sprint(App& app) { app.sprint.reset(); }

void finish_sprint_if_due(App& app) {
  if (!app.sprint) return;
  if (app.sprint->ends_at > app.clock()) return;
  const std::int64_t gained = total_words(app) - app.sprint->start_words;
  // A sprint that ends with fewer words than it began with reports 0.
  const auto words = static_cast<std::uint32_t>(std::clamp<std::int64_t>(gained, 0, max_words));
  const auto minutes = static_cast<std::uint32_t>(app.sprint->length.count() / 60);
  // The sprint's figures have been read by now. Clearing it also keeps the next call from showing
  // the toast again.
  app.sprint.reset();
  main::show_toast(app, i18n::sprint_done(ui::ui_text(app.ui_urdu), app.ui_urdu, words, minutes),
                   ToastKind::Success);
}

std::string sprint_status(const App& app) {
  if (!app.sprint) return {};
  // Part seconds are dropped, and a sprint past its end shows 0:00 until finish_sprint_if_due
  // clears it.
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(app.sprint->ends_at - app.clock()).count();
  const std::int64_t seconds = std::max<std::int64_t>(left, 0);
  // Seconds below ten get a leading zero: 65 gives "1:05".
  const std::string two = std::to_string(seconds % 60);
  const std::string time = std::to_string(seconds / 60) + ":" + (two.size() < 2 ? "0" + two : two);
  return i18n::words_left(ui::ui_text(app.ui_urdu), app.ui_urdu, time, total_words(app) - app.sprint->start_words);
}

}  // namespace qirt::goals
