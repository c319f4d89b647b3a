/*
 * Derives pixel positions in the pages view from the zoom, the view's width and the typeset
 * layout, and finds from them the page and scene in view. The positions rest on `effective_zoom`,
 * so a change of width or page size can move them as much as a zoom command does. Code that
 * changes the width must read the effective zoom first and hand it to `rescale_scroll`; `set_zoom`
 * does both steps itself.
 */
#include "app/state/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/state/raster_cache.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::main {

float effective_zoom(float zoom, float window_width, float page_width_points) {
  const float available = window_width - 96.0f;
  const float page_pixels = page_width_points * pixels_per_point;
  float fit = std::numeric_limits<float>::infinity();
  // Rounded down to a whole percent so that the page never outgrows the space: a width of 1000
  // leaves 904, a 612-point page takes 816 pixels, and 1.107 becomes 1.10.
  if (available > 0 && page_pixels > 0) fit = std::floor(available / page_pixels * 100.0f) / 100.0f;
  // Without this case a NaN would pass through `std::min`, and `std::max` would then give 0.5
  // instead of the fit.
  if (std::isnan(zoom)) return std::max(min_zoom, fit);
  return std::max(min_zoom, std::min(zoom, fit));
}

float effective_zoom(const App& app) { return effective_zoom(app.zoom, app.window_width, app.layout.page_width); }

void expect_pages_width(App& app, float window_width) {
  // Written as a negation so that a NaN width is turned away too.
  if (app.pages_width_reported || !(window_width > 0)) return;
  const float sidebar = app.rail_shown && !app.focus_mode ? app.rail_width + 1.0f : 0.0f;
  app.window_width = std::max(window_width - sidebar, 0.0f);
}

float page_stride(const App& app) {
  return effective_zoom(app) * pixels_per_point * app.layout.page_height + page_gap;
}

float page_top(const App& app, std::size_t index) { return page_stride(app) * static_cast<float>(index) + page_gap; }

Task scroll_pages_to(float offset) {
  return gui::task::scroll_to<Message>(gui::WidgetId("pages"), gui::AbsoluteOffset{std::nullopt, std::max(offset, 0.0f)});
}

namespace {

Task steady_view(App& app, float old_zoom) {
  const float now = effective_zoom(app);
  if (std::fabs(now - old_zoom) < std::ldexp(1.0f, -23)) return Task::none();
  // Scaled by the ratio of the zooms: an offset of 1000 going from 1.0 to 1.5 becomes 1500.
  app.scroll_y = app.scroll_y * (now / old_zoom);
  invalidate_page_rasters(app);
  return scroll_pages_to(app.scroll_y);
}

}  // namespace

Task set_zoom(App& app, float zoom) {
  // Read before the new zoom is stored, or the ratio in `steady_view` would be 1 and the scroll
  // would stay put.
  const float old_zoom = effective_zoom(app);
  app.zoom = std::isnan(zoom) ? app.zoom : std::clamp(zoom, min_zoom, max_zoom);
  return steady_view(app, old_zoom);
}

Task rescale_scroll(App& app, float previous_effective_zoom) { return steady_view(app, previous_effective_zoom); }

std::optional<float> caret_top(const App& app) {
  auto rect = locate::caret_rect(app.layout, app.editor.caret.block, app.editor.caret.offset);
  if (!rect) return std::nullopt;
  const float s = effective_zoom(app) * pixels_per_point;
  return page_top(app, rect->page) + rect->top * s;
}

std::size_t current_page(const App& app) {
  if (auto rect = locate::caret_rect(app.layout, app.editor.caret.block, app.editor.caret.offset)) {
    const float top = page_top(app, rect->page) + rect->top * effective_zoom(app) * pixels_per_point;
    if (top >= app.scroll_y && top < app.scroll_y + app.viewport_height) return rect->page;
  }
  // Returns early because `size() - 1` below would wrap around with no pages.
  if (app.layout.pages.empty()) return 0;
  // The inverse of `page_top`: with a stride of 1088, a viewport of 900 and a scroll of 1000, (300
  // + 1000 - 32) / 1088 is 1.17, so page 1.
  const float k = std::floor((app.viewport_height / 3.0f + app.scroll_y - page_gap) / page_stride(app));
  const float last = static_cast<float>(app.layout.pages.size() - 1);
  // NaN becomes 0 first, since `std::clamp` would let it through and its conversion to an integer
  // is undefined.
  return static_cast<std::size_t>(std::clamp(std::isnan(k) ? 0.0f : k, 0.0f, last));
}

std::pair<std::optional<std::size_t>, std::size_t> scene_index_of_heading(const Editor& editor, std::size_t block) {
  // The headings in order, kept up to date edit by edit with the figures.
  const std::vector<std::size_t>& headings = editor::figures(editor).scenes;
  // The binary search needs the headings in ascending order; a block that is no heading gets no
  // index.
  const auto at = std::lower_bound(headings.begin(), headings.end(), block);
  std::optional<std::size_t> index;
  if (at != headings.end() && *at == block) index = static_cast<std::size_t>(at - headings.begin());
  return {index, headings.size()};
}

std::optional<std::size_t> highlighted_scene(const App& app) {
  const auto& blocks = app.editor.script.blocks;
  auto top = caret_top(app);
  // With the caret in view, or in any scope but 2, the scene is the nearest heading at or above
  // the caret; otherwise it comes from the scroll position.
  if (app.board_scope != 2 || (top && *top >= app.scroll_y && *top < app.scroll_y + app.viewport_height)) {
    if (blocks.empty()) return std::nullopt;
    std::size_t b = std::min(app.editor.caret.block, blocks.size() - 1);
    while (true) {
      if (blocks[b].kind == BlockKind::SceneHeading) return scene_index_of_heading(app.editor, b).first;
      // Tested before the decrement, as `b` is unsigned; text before the first heading belongs to
      // no scene.
      if (b == 0) return std::nullopt;
      --b;
    }
  }
  if (app.scene_tops.empty()) return std::nullopt;
  const float line = app.scroll_y + app.viewport_height / 3.0f;
  // Stays 0 when the line lies above every scene's top, so the first scene is then highlighted.
  std::size_t found = 0;
  for (std::size_t i = 0; i < app.scene_tops.size(); ++i)
    if (app.scene_tops[i] <= line) found = i;
  return found;
}

PageTint page_tint_for(std::uint8_t appearance, bool night_page, bool system_light) {
  static constexpr PageTint dark{true, {0x2A, 0x29, 0x27}, {0xE6, 0xE1, 0xD3}};
  static constexpr PageTint sepia{true, {0xF8, 0xF0, 0xDE}, {0x2E, 0x23, 0x17}};
  switch (appearance) {
    case 2: return night_page ? dark : PageTint{};
    case 3: return sepia;
    // Dark here needs both a system that is not light and the night page, while case 2 looks at
    // the night page alone and case 3 at neither.
    case 0: return !system_light && night_page ? dark : PageTint{};
    default: return PageTint{};
  }
}

void apply_page_tint(App& app) {
  PageTint tint = page_tint_for(app.appearance, app.night_page, app.system_light);
  // Two tints that are off count as the same whatever their colours, which saves a needless
  // redraw.
  const bool same = tint.on == app.page_tint.on && (!tint.on || tint == app.page_tint);
  if (same) return;
  app.page_tint = tint;
  if (tint.on) app.renderer.page_colours = PageColours{tint.paper, tint.ink};
  else app.renderer.page_colours.reset();
  invalidate_page_rasters(app);
}

}  // namespace qirt::main
