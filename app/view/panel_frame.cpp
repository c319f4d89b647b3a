#include "app/view/panel_frame.hpp"

#include "app/view/overlay_backdrop.hpp"
#include "app/view/settings_rows.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {

float panel_top(const App& app) { return app.focus_mode ? 16.0f : 52.0f; }

float panel_max_height(const App& app) {
  const float window = app.pending_window_size ? app.pending_window_size->height : app.viewport_height + 44.0f;
  return window - panel_top(app) - 12.0f;
}

namespace {

gui::Element placed(const App& app, SidePanel panel) {
  const bool rtl = panel.rtl;
  // The panel takes every press over it, so a press on its text or a
  // disabled button never reaches the backdrop and closes it.
  gui::Element built = gui::opaque(std::move(panel).view());
  return gui::stack(overlay_backdrop(), inset_block(rtl, std::nullopt, panel_top(app), std::move(built)));
}

}  // namespace

gui::Element placed_side_panel(const App& app, SidePanel panel) {
  panel.scroll_height = panel_max_height(app);
  return placed(app, std::move(panel));
}

gui::Element placed_filling_side_panel(const App& app, SidePanel panel) {
  panel.scroll_height.reset();
  panel.fill_height = true;
  return placed(app, std::move(panel));
}

}  // namespace qirt::view
