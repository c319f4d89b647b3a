/*
 * Turns the caret's laid-out position into a fraction of the viewport height and records it with
 * the block, offset and episode as the open file's reading place. The list is touched only when
 * its head differs.
 */
#include "app/files/reading_fraction.hpp"

#include <algorithm>
#include <cmath>

#include "app/files/prefs_file.hpp"
#include "app/files/serial.hpp"
#include "app/state/geometry.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::prefs {

float stored_fraction(float fraction) { return std::isfinite(fraction) ? fraction : 0.0f; }

}  // namespace qirt::prefs

namespace qirt::main {

namespace {

float caret_fraction(const App& app) {
  auto rect = locate::caret_rect(app.layout, app.editor.caret.block, app.editor.caret.offset);
  // With no laid-out caret, or a viewport height that is zero, negative or NaN, the middle stands
  // in.
  if (!rect || !(app.viewport_height > 0)) return 0.5f;
  const float s = effective_zoom(app) * pixels_per_point;
  const float middle = page_top(app, rect->page) + (rect->top + rect->bottom) / 2.0f * s;
  const float f = (middle - app.scroll_y) / app.viewport_height;
  if (std::isnan(f)) return 0.0f;
  // A caret middle at 500 with scroll_y 200 and a viewport of 800 gives 0.375; a caret above or
  // below the view is held at 0 or 1. Rounding to thousandths keeps tiny layout differences from
  // counting as a new place.
  return std::round(std::clamp(f, 0.0f, 1.0f) * 1000.0f) / 1000.0f;
}

}  // namespace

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

}  // namespace qirt::main
