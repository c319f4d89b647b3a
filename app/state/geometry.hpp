#pragma once
// Where pages and lines land in the pages view, the zoom, and the page tint.
// The typeset script is in points; the pages view in logical pixels, one
// point being 4/3 pixel at zoom 1. Page k begins at (s × page height + 32) × k + 32.

#include <optional>

#include "app/state/app.hpp"

namespace qirt::main {

inline constexpr float pixels_per_point = 4.0f / 3.0f;
inline constexpr float page_gap = 32.0f;
inline constexpr float min_zoom = 0.5f, max_zoom = 3.0f;

// max(0.5, min(zoom, fit width)); the fit width floor((width − 96) / page
// pixels × 100) / 100, unbounded when either is not positive; a zoom that is
// not a number gives the fit width.
float effective_zoom(float zoom, float window_width, float page_width_points);
float effective_zoom(const App& app);
// Pixels from one page top to the next at the effective zoom.
float page_stride(const App& app);
// Top of page `index` in the pages view.
float page_top(const App& app, std::size_t index);

// The task that scrolls the pages view to `offset` (never above 0).
Task scroll_pages_to(float offset);

// Until the pages view first reports its width, the width it will have in a
// window `window_width` wide: the window's less the sidebar's. The first pages
// are then drawn at the zoom the window keeps, not at the placeholder width's
// (1000 gave 110 % where the window fits 119 %, until the report came).
void expect_pages_width(App& app, float window_width);

// Stores the zoom clamped to 0.5..3.0 and keeps the view steady.
Task set_zoom(App& app, float zoom);
// After the effective zoom may have changed without a zoom command.
Task rescale_scroll(App& app, float previous_effective_zoom);

// The page the writer is looking at: the caret's when its top is in view, else
// the page under the first third of the viewport.
std::size_t current_page(const App& app);
// The caret's top in the pages view, when the caret is on a laid-out page.
std::optional<float> caret_top(const App& app);

// The scene ordinal of a scene heading, and the number of headings counted.
std::pair<std::optional<std::size_t>, std::size_t> scene_index_of_heading(const Editor& editor, std::size_t block);
// The scene the scene list highlights.
std::optional<std::size_t> highlighted_scene(const App& app);

// The page colours of the appearance; redraws only when they change.
PageTint page_tint_for(std::uint8_t appearance, bool night_page, bool system_light);
void apply_page_tint(App& app);

}  // namespace qirt::main
