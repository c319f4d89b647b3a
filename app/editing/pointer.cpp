/*
 * Turns pointer events on the pages into caret moves, selections and the context menu. A press
 * closes the overlays, records where it happened and places the caret or selects; later drag
 * events measure their distance from that press and extend the selection once it is large enough.
 * The title page is handled apart, its clicks and drags going to the field under the pointer.
 * Closing the overlays can itself change the script, so a click may be resolved against a copy of
 * the earlier layout, and the pages are laid out again only afterwards.
 */
#include "app/editing/pointer.hpp"

#include <cmath>

#include "app/editing/title_page.hpp"
#include "app/state/document.hpp"
#include "app/state/geometry.hpp"
#include "app/panels/overlays.hpp"
#include "app/state/raster_cache.hpp"
#include "qirt/gui/event.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::editing {

namespace {

constexpr std::uint8_t pressed = 0, dragging = 1, no_press = 2;
constexpr float drag_threshold_px = 4, edge_zone_px = 36, max_autoscroll_px = 60;

// Screen pixels per unit of page coordinates, at the current zoom.
float scale(const App& app) { return main::effective_zoom(app) * main::pixels_per_point; }

// Whether the pointer has moved far enough from the press to drag.
bool drag_starts(const App& app, const msg::PagePoint& at) {
  if (app.page_drag == no_press) return false;
  // Once begun, a drag continues even if the pointer returns to the press. Leaving the pressed
  // page begins one at once, since coordinates on two pages cannot be compared directly.
  if (app.page_drag == dragging || at.page != app.press_page) return true;
  const float s = scale(app);
  // The distance is measured on screen: a move of 2.5 units is a drag at scale 2, being 5 pixels,
  // but not at scale 1.
  return std::hypot((at.x - app.press_x) * s, (at.y - app.press_y) * s) > drag_threshold_px;
}

Task drag_on_pages(App& app, const msg::PagePoint& at) {
  const float s = scale(app), h = app.layout.page_height;
  // The gap between pages stays 32 pixels at every zoom, so it is divided by the scale to work in
  // page units.
  const float gap = 32 / s, stride = (h * s + 32) / s;
  // A drag may report a point beyond its page, so the point is carried to the page it lies over,
  // changing pages halfway through the gap. With a height of 800 and scale 1, y 900 on page 0
  // becomes y 68 on page 1.
  std::size_t r = at.page;
  float y = at.y;
  const std::size_t last = app.layout.pages.empty() ? 0 : app.layout.pages.size() - 1;
  while (y > h + gap / 2 && r < last) ++r, y -= stride;
  while (y < -gap / 2 && r > 0) --r, y += stride;
  editor::place_caret_at_point(app.editor, app.layout, r, at.x, y, true);
  // The pointer's height within the view, in pixels.
  const float u = main::page_top(app, r) + y * s - app.scroll_y;
  float step = 0;
  // The nearer the edge, the faster the scroll: in a view 600 high, a pointer at 590 scrolls by 26
  // pixels, and no step exceeds 60.
  if (u > app.viewport_height - edge_zone_px) step = std::min(u - (app.viewport_height - edge_zone_px), max_autoscroll_px);
  else if (u < edge_zone_px) step = -std::min(edge_zone_px - u, max_autoscroll_px);
  if (step == 0) return Task::none();
  app.scroll_y = std::max(app.scroll_y + step, 0.0f);
  main::render_visible_pages(app);
  return main::scroll_pages_to(app.scroll_y);
}

// A page without a number is the title page; a page past the end is not.
bool is_title_page(const TypesetScript& layout, std::size_t page) {
  return page < layout.pages.size() && !layout.pages[page].numbered;
}

// Closes the overlays; on the title page a field being edited stays edited
// (and so keeps its blank value). Ending an edit elsewhere can drop blank
// title fields and with them the title page, which moves every page: the
// layout the writer clicked on is handed back then, for the click to be
// resolved against.
std::optional<TypesetScript> close_overlays_for(App& app, std::size_t page) {
  std::optional<TitleEditing> kept;
  // The edit is set aside so that closing the overlays cannot end it, and is put back afterwards.
  if (is_title_page(app.layout, page)) std::swap(kept, app.title_editing);
  std::optional<TypesetScript> clicked_on;
  // The layout is copied only when an edit is about to end, the case in which it may change under
  // the click.
  if (app.title_editing) clicked_on = app.layout;
  const std::uint64_t revision = app.editor.revision;
  main::close_overlays(app);
  if (kept) app.title_editing = kept;
  if (app.editor.revision == revision) clicked_on.reset();
  return clicked_on;
}

std::uint8_t click_count(PointerKind kind) {
  return kind == PointerKind::TripleClick ? 3 : kind == PointerKind::DoubleClick ? 2 : 1;
}

}  // namespace

Task drag_select(App& app, PointerKind kind, const msg::PagePoint& at) {
  // Read before the overlays close, so a change made by closing them also leads to a new layout
  // below.
  const std::uint64_t revision = app.editor.revision;
  std::optional<TypesetScript> clicked_on;
  if (kind == PointerKind::Drag) {
    if (!drag_starts(app, at)) return Task::none();
    app.page_drag = dragging;
  } else {
    clicked_on = close_overlays_for(app, at.page);
  }
  const TypesetScript& layout = clicked_on ? *clicked_on : app.layout;
  app.completions.reset();
  if (app.find_mode != 2) app.find_focused = false;
  Task task = Task::none();
  if (kind == PointerKind::Drag && app.title_editing) {
    title_page::drag_in_field(app, at.page, at.x, at.y);
    return Task::none();
  }
  if (kind == PointerKind::Drag) {
    task = drag_on_pages(app, at);
  } else {
    app.press_page = at.page;
    app.press_x = at.x;
    app.press_y = at.y;
    // Each press starts over, so the next drag must pass the threshold again.
    app.page_drag = pressed;
    if (is_title_page(layout, at.page)) return title_page::click_field(app, at.page, at.x, at.y, click_count(kind));
    const bool shift = gui::Modifiers::from_bits(app.modifiers).shift;
    if (kind == PointerKind::Click) editor::place_caret_at_point(app.editor, layout, at.page, at.x, at.y, shift);
    else if (kind == PointerKind::DoubleClick) editor::select_word_at_point(app.editor, layout, at.page, at.x, at.y);
    else editor::select_block_at_point(app.editor, layout, at.page, at.x, at.y);
  }
  // This waits until the caret is placed, because the click was resolved against the layout as it
  // stood before.
  if (app.editor.revision != revision) main::relayout_document(app);
  return task;
}

Task right_click_on_page(App& app, const msg::PagePoint& at) {
  if (is_title_page(app.layout, at.page)) {
    close_overlays_for(app, at.page);
    Task task = title_page::click_field(app, at.page, at.x, at.y, 1);
    // The style choices open only if the click left a field being edited.
    app.title_field_style_open = title_page::edited_field(app) != nullptr;
    return task;
  }
  const std::optional<TypesetScript> clicked_on = close_overlays_for(app, at.page);
  const TypesetScript& layout = clicked_on ? *clicked_on : app.layout;
  const auto hit = locate::hit_test(layout, at.page, at.x, at.y);
  if (!hit) return Task::none();
  const Selection sel = app.editor.selection();
  // A right click inside the selection, its ends included, keeps it for the menu's commands; one
  // outside moves the caret there.
  if (sel.collapsed() || *hit < sel.start() || sel.end() < *hit)
    editor::place_caret_at_point(app.editor, layout, at.page, at.x, at.y, false);
  ContextMenu menu{at.page, at.x, at.y, std::nullopt};
  // The menu stands by the clicked text where the pages now put it.
  const auto was = clicked_on ? locate::caret_rect(layout, hit->block, hit->offset) : std::nullopt;
  const auto now = was ? locate::caret_rect(app.layout, hit->block, hit->offset) : std::nullopt;
  // The menu moves by as much as the text did: if the text's top went from 300 to 260, a click at
  // y 305 puts the menu at 265.
  if (was && now) menu = ContextMenu{now->page, at.x + now->x - was->x, at.y + now->top - was->top, std::nullopt};
  app.context_menu = menu;
  return Task::none();
}

}  // namespace qirt::editing
