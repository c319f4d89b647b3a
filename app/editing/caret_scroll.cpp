#include "app/editing/caret_scroll.hpp"

#include "app/shell/geometry.hpp"
#include "app/shell/raster_cache.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::main {

Task scroll_caret_to_fraction(App& app, float fraction) {
  auto rect = locate::caret_rect(app.layout, app.editor.caret.block, app.editor.caret.offset);
  if (!rect) return Task::none();
  const float s = effective_zoom(app) * pixels_per_point;
  const float middle = page_top(app, rect->page) + (rect->top + rect->bottom) / 2.0f * s;
  app.scroll_y = std::max(middle - fraction * app.viewport_height, 0.0f);
  render_visible_pages(app);
  return scroll_pages_to(app.scroll_y);
}

}  // namespace qirt::main
