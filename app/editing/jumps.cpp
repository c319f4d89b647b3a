#include "app/editing/jumps.hpp"

#include "app/editing/after_edit.hpp"
#include "app/editing/caret_scroll.hpp"
#include "app/shell/geometry.hpp"
#include "app/shell/overlays.hpp"
#include "app/shell/raster_cache.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt::editing {

Task center_caret(App& app) { return main::scroll_caret_to_fraction(app, 0.5f); }

Task go_to_block(App& app, std::uint64_t block) {
  if (block >= app.editor.script.blocks.size()) return Task::none();
  editor::move_caret_to(app.editor, block, 0, false);
  app.completions.reset();
  main::render_visible_pages(app);
  Task back = main::scroll_pages_to(app.scroll_y);
  return batch({std::move(back), keep_caret_visible(app)});
}

}  // namespace qirt::editing

namespace qirt::main {

Task leave_report_screen(App& app) {
  if (!app.report_open) return Task::none();
  app.report_open = false;
  render_visible_pages(app);
  return scroll_pages_to(app.scroll_y);
}

Task open_report_screen(App& app) {
  close_overlays(app);
  app.board_scope = 2;
  app.hovered_board_card.reset();
  app.comparison.reset();
  app.comparison_open = false;
  app.home.reset();
  app.caret_left_view.reset();
  app.completions.reset();
  app.report_open = true;
  return gui::task::scroll_to<Message>(gui::WidgetId("report"), gui::AbsoluteOffset{std::nullopt, 0.0f});
}

}  // namespace qirt::main
