/*
 * Redraws and rescrolls the pages, leaves the board, switches panels and picks a toast's language,
 * all directly on the shared App.
 */
#include "app/shell/common_steps.hpp"

#include <string>

#include "app/panels/overlays.hpp"
#include "app/state/geometry.hpp"
#include "app/state/raster_cache.hpp"

namespace qirt::main {

Task pages_resync(App& app) {
  render_visible_pages(app);
  return scroll_pages_to(app.scroll_y);
}

void leave_board(App& app) {
  app.board_scope = 2;
  app.hovered_board_card.reset();
}

void toggle_with_overlays_closed(App& app, bool App::*flag) {
  // Read before close_overlays, which may clear this very flag and make an open panel open again.
  const bool was = app.*flag;
  close_overlays(app);
  app.*flag = !was;
}

void bilingual_toast(App& app, std::string_view english, std::string_view urdu, ToastKind kind) {
  show_toast(app, std::string(app.ui_urdu ? urdu : english), kind);
}

}  // namespace qirt::main
