/*
 * Turns the picked character's speeches into highlight rectangles for the renderer, and drops the
 * page rasters so that they are drawn again.
 */
#include "app/state/export_shading.hpp"

#include "app/state/raster_cache.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::main {

void refresh_export_shading(App& app) {
  std::vector<HighlightRect> rects;
  const bool wanted = app.export_open && app.export_format == 0 && app.export_highlight;
  if (wanted) rects = locate::block_rects(app.layout, stats::speech_of(app.editor.script, *app.export_highlight));
  if (!rects.empty()) {
    app.renderer.set_highlights(std::move(rects));
    app.export_shading_shown = true;
    invalidate_page_rasters(app);
  } else if (app.export_shading_shown) {
    // Reached also when the character has no speeches; the flag spares the rasters when nothing
    // was shaded.
    app.renderer.set_highlights({});
    app.export_shading_shown = false;
    invalidate_page_rasters(app);
  }
}

}  // namespace qirt::main
