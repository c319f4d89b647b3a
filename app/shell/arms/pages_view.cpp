// The pages view, zoom and sidebar messages: going to a scene, following the
// scroll of the pages, zoom, and showing, hiding and resizing the sidebar.

#include <algorithm>
#include <cmath>

#include "app/editing/caret_scroll.hpp"
#include "app/panels/board.hpp"
#include "app/panels/overlays.hpp"
#include "app/panels/scene_rows.hpp"
#include "qirt/editor/caret.hpp"
#include "app/shell/arms.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/raster_cache.hpp"

namespace qirt::arms {

namespace {

// When the pages scroll into another scene, the scene list brings that
// scene's row into view, so the list follows the writer.
Task follow_in_scene_list(App& app, std::optional<std::size_t> before) {
  // There is nothing to follow when the scene list can't be seen: sidebar hidden, focus mode on,
  // another tab in front, or the board in place of the pages.
  if (!app.rail_shown || app.focus_mode || app.rail_tab != 0 || board::board_shown(app)) return Task::none();
  const std::optional<std::size_t> now = main::highlighted_scene(app);
  // Scrolling within one scene leaves the list alone, so a position the writer gave it by hand
  // holds until the scene changes.
  if (!now || now == before) return Task::none();
  const std::optional<float> to = view::scene_row_into_view(view::scene_drop_heights(app), *now,
                                                            app.scene_list_scroll.offset,
                                                            app.scene_list_scroll.viewport_height);
  if (!to) return Task::none();
  // The new offset is stored at once, so another scroll before the list reports back is worked out
  // from where the list is going.
  app.scene_list_scroll.offset = *to;
  return gui::task::scroll_to<Message>(gui::WidgetId(view::scene_list_id), gui::AbsoluteOffset{std::nullopt, *to});
}

// Takes in the pages' new scroll position and size. A plain scroll rescales for a changed zoom,
// draws the visible pages and lets the scene list follow; a pending caret fraction takes the place
// of all that and puts the caret at that height.
Task pages_scrolled(App& app, const gui::Viewport& v) {
  const float room = std::max(v.content_bounds.height - v.bounds.height, 0.0f);
  // Keeps the position between the top and the last full view. Content of 3000 in a view of 800
  // leaves room for 2200, so 2300 becomes 2200 and -20 becomes 0; content shorter than the view
  // gives 0.
  const float y = std::min(room, std::max(v.absolute.y, 0.0f));
  // A shift of half a pixel or less is not taken for a scroll, so it doesn't close an open context
  // menu.
  if (std::fabs(y - app.scroll_y) > 0.5f) app.context_menu.reset();
  // These three are worked out from the app's current scroll and sizes, so they have to be read
  // before the assignments below replace them.
  const int side_before = main::caret_offscreen_side(app);
  const float zoom_before = main::effective_zoom(app);
  const std::optional<std::size_t> scene_before = main::highlighted_scene(app);
  app.scroll_y = y;
  app.viewport_height = v.bounds.height;
  app.window_width = v.bounds.width;
  app.pages_width_reported = true;
  // The fraction is taken and cleared together, so it steers one report and the next is a plain
  // scroll again.
  std::optional<float> fraction = app.pending_caret_fraction;
  app.pending_caret_fraction.reset();
  if (!fraction) {
    // The caret's place is noted only on the report where its side changes from 2 to something
    // else, not on the later ones.
    if (side_before == 2 && main::caret_offscreen_side(app) != 2) app.caret_left_view = app.editor.caret;
    Task t = main::rescale_scroll(app, zoom_before);
    main::render_visible_pages(app);
    return batch({std::move(t), follow_in_scene_list(app, scene_before)});
  }
  (void)main::rescale_scroll(app, zoom_before);
  // The rescale above drops its own scroll task, because two scrolls to different places would
  // compete; this one decides where the pages end up.
  return main::scroll_caret_to_fraction(app, *fraction);
}

// Shows a scene wherever the writer is. On the board it scrolls to the scene's card and leaves the
// caret alone; otherwise it leaves any screen over the pages, puts the caret at the start of the
// scene's heading and scrolls there.
Task go_to_scene(App& app, std::uint64_t scene) {
  main::close_overlays(app);
  if (board::board_shown(app)) return board::scroll_to_card(app, scene);
  const bool screen_left = main::leave_screens(app);
  if (auto heading = board::heading_of_scene(app.editor, scene)) {
    editor::move_caret_to(app.editor, *heading, 0, false);
    // The completions were offered for the caret's old position.
    app.completions.reset();
  }
  // A scene whose top is not laid out can't be scrolled to. The pages then return to their stored
  // position if a screen was just left, and otherwise stay.
  if (scene < app.scene_tops.size()) {
    // Leaves 48 above the heading: a top at 500 scrolls to 452, and a top at 30 stops at 0.
    app.scroll_y = std::max(app.scene_tops[scene] - 48.0f, 0.0f);
    main::render_visible_pages(app);
    return main::scroll_pages_to(app.scroll_y);
  }
  return screen_left ? main::scroll_pages_to(app.scroll_y) : Task::none();
}

// The sidebar follows the pointer while its edge is dragged; below 150 px it
// folds away and keeps the width it had before the drag.
void rail_drag_moved(App& app, gui::Point at) {
  // Folding ends the drag, so moves that still arrive while the button is down are ignored.
  if (!app.rail_dragging) return;
  float width = at.x;
  // In the Urdu layout the sidebar is on the right and its width runs from the pointer to the
  // window's right edge: 1200 wide with the pointer at 900 gives 300. Without a reported window
  // size, the pages' width and the sidebar's together stand for the window.
  if (app.ui_urdu) {
    const float window = app.pending_window_size ? app.pending_window_size->width : app.window_width + app.rail_width;
    width = window - at.x;
  }
  // Written as a negation so that a width that is not a number also folds the sidebar; it would
  // fail a plain "less than 150".
  if (!(width >= 150.0f)) {
    app.rail_dragging = false;
    app.rail_shown = false;
    app.rail_handle_hovered = false;
    app.rail_width = app.rail_drag_width;
    return;
  }
  // Between 150 and 232 the sidebar waits at its narrowest, so 180 gives 232, 300.4 gives 300 and
  // 500 gives 440.
  app.rail_width = std::clamp(std::round(width), 232.0f, 440.0f);
}

}  // namespace

Task pages_view(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::PagesView;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::TogglePhoneticKeyboard:
      app.urdu_keys = !app.urdu_keys;
      return Task::none();
    case MessageTag::GoToScene:
      if (const auto* m = message.get<msg::GoToScene>()) return go_to_scene(app, m->scene);
      return Task::none();
    case MessageTag::ZoomBy:
      // The factor applies to the zoom in effect, so 1.2 at a zoom of 1.5 asks for 1.8.
      if (const auto* m = message.get<msg::ZoomBy>()) return main::set_zoom(app, m->factor * main::effective_zoom(app));
      return Task::none();
    case MessageTag::ResetZoom:
      return main::set_zoom(app, 1.0f);
    case MessageTag::ToggleRail:
      app.rail_shown = !app.rail_shown;
      // The rows come or go under a pointer that hasn't moved, so what was hovered is forgotten.
      app.scene_list_hovered = false;
      app.hovered_scene_row.reset();
      app.hovered_character.reset();
      app.rail_handle_hovered = false;
      return Task::none();
    case MessageTag::RailDragStarted:
      app.rail_dragging = true;
      // The width at the start of the drag is kept for rail_drag_moved, which restores it if the
      // sidebar folds.
      app.rail_drag_width = app.rail_width;
      app.hovered_scene_row.reset();
      return Task::none();
    case MessageTag::RailDragMoved:
      if (const auto* m = message.get<msg::RailDragMoved>()) rail_drag_moved(app, m->position);
      return Task::none();
    case MessageTag::RailDragEnded:
      app.rail_dragging = false;
      return Task::none();
    case MessageTag::ResetRailWidth:
      app.rail_width = 288.0f;
      return Task::none();
    case MessageTag::RailHandleHovered:
      if (const auto* m = message.get<msg::RailHandleHovered>()) app.rail_handle_hovered = m->on;
      return Task::none();
    case MessageTag::SceneListHovered:
      if (const auto* m = message.get<msg::SceneListHovered>()) app.scene_list_hovered = m->on;
      return Task::none();
    case MessageTag::PagesScrolled:
      if (const auto* m = message.get<msg::PagesScrolled>()) return pages_scrolled(app, m->viewport);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
