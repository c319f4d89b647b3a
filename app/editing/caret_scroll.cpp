/*
 * Finds the caret's box in the pixel space of the scrolled pages, then either scrolls it to a
 * chosen height or tells which edge it lies beyond. The box is looked up in the layout by block
 * and offset, so the layout has to match the script before either is asked.
 */
#include "app/editing/caret_scroll.hpp"

#include "app/state/geometry.hpp"
#include "app/state/raster_cache.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::main {

namespace {

struct CaretSpan {
  float top = 0, bottom = 0;
};

std::optional<CaretSpan> caret_span(const App& app) {
  auto rect = locate::caret_rect(app.layout, app.editor.caret.block, app.editor.caret.offset);
  if (!rect) return std::nullopt;
  const float s = effective_zoom(app) * pixels_per_point;
  const float page = page_top(app, rect->page);
  return CaretSpan{page + rect->top * s, page + rect->bottom * s};
}

}  // namespace

Task scroll_caret_to_fraction(App& app, float fraction) {
  auto span = caret_span(app);
  if (!span) return Task::none();
  const float middle = (span->top + span->bottom) / 2.0f;
  // With the middle at 1000, a viewport of 800 and a fraction of 0.5, the scroll position becomes
  // 600.
  app.scroll_y = std::max(middle - fraction * app.viewport_height, 0.0f);
  render_visible_pages(app);
  return scroll_pages_to(app.scroll_y);
}

int caret_offscreen_side(const App& app) {
  auto span = caret_span(app);
  if (!span) return 2;
  if (app.scroll_y > span->bottom) return 0;
  if (span->top > app.scroll_y + app.viewport_height) return 1;
  return 2;
}

}  // namespace qirt::main
