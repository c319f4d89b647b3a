// The pages view, zoom and sidebar messages. The scroll report is followed
// here; zoom and sidebar arms join with the editor area and the sidebar.

#include <cmath>

#include "app/editing/caret_scroll.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/geometry.hpp"
#include "app/shell/messages/pages_view.hpp"
#include "app/shell/raster_cache.hpp"

namespace qirt::arms {

namespace {

Task pages_scrolled(App& app, const gui::Viewport& v) {
  const float room = std::max(v.content_bounds.height - v.bounds.height, 0.0f);
  const float y = std::min(room, std::max(v.absolute.y, 0.0f));
  if (std::fabs(y - app.scroll_y) > 0.5f) app.context_menu.reset();
  const int side_before = main::caret_offscreen_side(app);
  const float zoom_before = main::effective_zoom(app);
  app.scroll_y = y;
  app.viewport_height = v.bounds.height;
  app.window_width = v.bounds.width;
  std::optional<float> fraction = app.pending_caret_fraction;
  app.pending_caret_fraction.reset();
  if (!fraction) {
    if (side_before == 2 && main::caret_offscreen_side(app) != 2) app.caret_left_view = app.editor.caret;
    Task t = main::rescale_scroll(app, zoom_before);
    main::render_visible_pages(app);
    return t;
  }
  (void)main::rescale_scroll(app, zoom_before);
  return main::scroll_caret_to_fraction(app, *fraction);
}

}  // namespace

Task pages_view(App& app, Message& message) {
  switch (message.tag()) {
    case MessageTag::PagesScrolled:
      if (const auto* m = message.get<msg::PagesScrolled>()) return pages_scrolled(app, m->viewport);
      return Task::none();
    default:
      return Task::none();
  }
}

}  // namespace qirt::arms
