#include <chrono>
#include <cmath>

#include <spdlog/spdlog.h>

#include "app/files/serial.hpp"
#include "app/files/prefs_file.hpp"
#include "app/reports/comparison.hpp"
#include "app/shell/geometry.hpp"
#include "app/shell/update.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::main {

namespace {

// A failed write is tried again at most this often.
constexpr auto prefs_retry = std::chrono::seconds(1);

void write_prefs_if_changed(App& app) {
  if (!app.prefs_path) return;
  Prefs now = prefs_from_app(app);
  if (app.saved_prefs && prefs::same_prefs(now, *app.saved_prefs)) return;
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

float caret_fraction(const App& app) {
  auto rect = locate::caret_rect(app.layout, app.editor.caret.block, app.editor.caret.offset);
  if (!rect || !(app.viewport_height > 0)) return 0.5f;
  const float s = effective_zoom(app) * pixels_per_point;
  const float middle = page_top(app, rect->page) + (rect->top + rect->bottom) / 2.0f * s;
  const float f = (middle - app.scroll_y) / app.viewport_height;
  if (std::isnan(f)) return 0.0f;
  return std::round(std::clamp(f, 0.0f, 1.0f) * 1000.0f) / 1000.0f;
}

}  // namespace

Prefs prefs_from_app(const App& app) {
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
  p.recent = app.recent;
  p.place = app.reading_places;
  p.opened = app.opened;
  p.window = app.window_size;
  p.rail_width = app.rail_dragging ? app.rail_drag_width : app.rail_width;
  p.ui_scale = app.ui_scale;
  p.contrast = app.contrast;
  p.read_narrator = app.readthrough.narrator_voice;
  p.read_fast = app.readthrough.fast_english;
  p.read_speed = app.readthrough.speed;
  p.tutorial_seen = app.tutorial_seen;
  p.tried = app.visited_topics;
  return p;
}

void record_reading_position(App& app) {
  app.position_stamp = app.clock();
  if (app.pending_window_size) app.window_size = app.pending_window_size;
  if (!app.path) return;
  ReadingPlace place;
  place.path = app.path->string();
  place.block = app.editor.caret.block;
  place.offset = app.editor.caret.offset;
  place.fraction = caret_fraction(app);
  place.episode = serial::open_episode_id(app);
  if (!app.reading_places.empty()) {
    const ReadingPlace& first = app.reading_places.front();
    if (first.fraction == place.fraction && prefs::same_path(first.path, place.path) && first.episode == place.episode &&
        first.block == place.block && first.offset == place.offset)
      return;
  }
  home::remember_reading_place(app.reading_places, app.recent, std::move(place));
}

Task update(App& app, Message message) {
  Task task = qirt::update(app, std::move(message));
  compare::refresh_if_stale(app);
  if (std::chrono::duration_cast<std::chrono::seconds>(app.clock() - app.position_stamp).count() > 4)
    record_reading_position(app);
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
