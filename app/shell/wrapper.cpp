#include <algorithm>
#include <chrono>
#include <cmath>

#include <spdlog/spdlog.h>

#include "app/files/serial.hpp"
#include "app/files/serial_summary.hpp"
#include "app/files/prefs_file.hpp"
#include "app/files/reading_fraction.hpp"
#include "app/reports/comparison.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/opening_layout.hpp"
#include "app/state/raster_cache.hpp"

namespace qirt::main {

namespace {

// A failed write is tried again at most this often.
constexpr auto prefs_retry = std::chrono::seconds(1);

// The reading place is kept about every five seconds, but not while the writer
// types: keeping it writes the preferences file and flushes it to the disk on
// this thread, which the next key would wait for (up to tens of milliseconds on
// a busy disk). It is kept at the first message after a pause instead, and at
// least once a minute of typing without one.
bool reading_place_due(const App& app) {
  using std::chrono::seconds;
  const auto since_stamp = std::chrono::duration_cast<seconds>(app.clock() - app.position_stamp).count();
  if (since_stamp <= 4) return false;
  return idle_for(app) >= typing_pause || since_stamp >= 60;
}

// Every preference but the lists: no list copied.
Prefs settings_from_app(const App& app) {
  Prefs p;
  p.ui = app.ui_urdu;
  p.zoom = app.zoom;
  p.rail = app.rail_shown;
  p.rail_tab = static_cast<RailTab>(std::min<std::uint8_t>(app.rail_tab, 2));
  p.appearance = static_cast<Appearance>(std::min<std::uint8_t>(app.appearance, 3));
  p.typewriter = app.typewriter;
  p.daily_goal = app.daily_goal;
  p.night_page = app.night_page;
  p.urdu_keys = app.urdu_keys;
  p.urdu_layout = app.urdu_layout == 1 ? PhoneticLayout::InPage : PhoneticLayout::Crulp;
  p.check_updates = app.check_updates;
  p.last_update_check = app.last_update_check;
  p.skipped_update = app.skipped_update;
  p.window = app.window_size;
  p.rail_width = app.rail_dragging ? app.rail_drag_width : app.rail_width;
  p.ui_scale = app.ui_scale;
  p.contrast = app.contrast;
  p.read_narrator = app.readthrough.narrator_voice;
  p.read_fast = app.readthrough.fast_english;
  p.read_speed = app.readthrough.speed;
  p.tutorial_seen = app.tutorial_seen;
  return p;
}

// Whether the state holds the preferences last saved. Every message asks, so
// the lists (a dozen paths each) are compared where they lie, not copied.
bool prefs_as_saved(const App& app) {
  return app.saved_prefs && prefs::same_settings(settings_from_app(app), *app.saved_prefs) &&
         prefs::same_lists(app.recent, app.reading_places, app.opened, app.visited_topics, *app.saved_prefs);
}

void write_prefs_if_changed(App& app) {
  if (!app.prefs_path || prefs_as_saved(app)) return;
  Prefs now = prefs_from_app(app);
  const gui::ClockInstant at = app.clock();
  if (app.prefs_failed_at && at - *app.prefs_failed_at < prefs_retry) return;
  if (Status written = prefs::save_prefs(*app.prefs_path, now); !written) {
    // Keep the old copy, so that a later message tries again.
    spdlog::warn("preferences not saved: {}", written.error().text);
    app.prefs_failed_at = at;
    return;
  }
  app.prefs_failed_at.reset();
  app.saved_prefs = std::move(now);
}

// The messages that arrive around the first frame and read no more of the
// layout than the first screen's pages: an opening made at launch waits
// through them. Any other finishes it first, so no handler ever sees less
// than the whole script's pages.
bool fine_over_opening(const App& app, const Message& message) {
  switch (message.tag()) {
    case MessageTag::WindowResized:
    case MessageTag::WindowFocused:
    case MessageTag::SystemThemeChanged:
    case MessageTag::ModifiersChanged:
    case MessageTag::CaretBlink:
    case MessageTag::UpdateCheckFinished:  // the daily check, started by boot, may answer first
    case MessageTag::TypesetRest: return true;
    // The pages telling their size where they rest, before any scroll.
    case MessageTag::PagesScrolled: {
      const auto* m = message.get<msg::PagesScrolled>();
      return m && std::fabs(m->viewport.absolute.y - app.scroll_y) <= 0.5f;
    }
    default: return false;
  }
}

}  // namespace

Prefs prefs_from_app(const App& app) {
  Prefs p = settings_from_app(app);
  p.recent = app.recent;
  p.place = app.reading_places;
  p.opened = app.opened;
  p.tried = app.visited_topics;
  return p;
}

Task carry_out(App& app, Reply reply) {
  if (auto* message = std::get_if<Message>(&reply)) return main::update(app, std::move(*message));
  return std::move(std::get<Task>(reply));
}

Task update(App& app, Message message) {
  if (layout_pending(app) && !fine_over_opening(app, message)) finish_layout(app);
  Task task = qirt::update(app, std::move(message));
  // No page shows an edit's rows missing, whichever message scrolled it on screen.
  main::draw_pages_come_on_screen(app);
  compare::refresh_if_stale(app);
  serial::refresh_board_episodes(app);
  if (reading_place_due(app)) record_reading_position(app);
  write_prefs_if_changed(app);
  if (app.queued_tasks.empty()) return task;
  std::vector<Task> all;
  all.reserve(app.queued_tasks.size() + 1);
  all.push_back(std::move(task));
  for (Task& q : app.queued_tasks) all.push_back(std::move(q));
  app.queued_tasks.clear();
  return batch(std::move(all));
}

}  // namespace qirt::main
