#pragma once
// The page raster cache: one image per typeset page, cut into 8 bands that
// are redrawn only when their content changed and the page is on screen.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "qirt/gui/renderer.hpp"

namespace qirt {

inline constexpr std::size_t bands_per_page = 8;

// A line as a page image holds it: what it draws (its sign, as band
// signatures take it), where its item lies, and the rows its ink can reach.
struct DrawnLine {
  std::uint64_t sign = 0;
  float x = 0, y = 0;
  std::uint32_t first_row = 0, end_row = 0;
  bool operator==(const DrawnLine&) const = default;
};

struct PageEntry {
  std::array<bool, bands_per_page> dirty_bands{};
  // The lines the image holds, drawn at `drawn_scale`, so that an edit draws
  // again only the rows of the lines it changed. None when not known (after
  // a change of zoom, tint or highlights): the dirty bands are drawn whole.
  std::optional<std::vector<DrawnLine>> drawn;
  float drawn_scale = 0;
  // Shared with the page primitive and the window's page surface, which
  // draws from these very pixels: while they hold it, its rows are written
  // only where they change, each listed as found changed.
  std::shared_ptr<gui::PageRaster> raster;
};

// A summary of the display items in each band of one page; equal summaries
// mean equal pixels.
using BandSignatures = std::array<std::uint64_t, bands_per_page>;

}  // namespace qirt

namespace qirt {
struct App;
struct TypesetScript;
struct ShapedText;
}  // namespace qirt

namespace qirt::gpu {

// One line drawn in a band: its shaped layout, line index and the item's place.
struct BandLine {
  const ShapedText* layout = nullptr;
  std::uint64_t line = 0;
  float x = 0, y = 0;
  bool operator==(const BandLine&) const = default;
};
using BandContents = std::array<std::vector<BandLine>, bands_per_page>;

inline constexpr float band_widening = 28;
// Per page, per band of h/8 points widened by 28 points each way (for glyphs
// reaching past their line box), every line that meets the band, in item order.
std::vector<BandContents> collect_band_contents(const TypesetScript& layout);

}  // namespace qirt::gpu

namespace qirt::main {

struct BandRows {
  std::uint32_t first = 0, end = 0;
  bool operator==(const BandRows&) const = default;
};
// Band i of an image `height` rows high: B = floor(height / 8) rounded down to
// even; bands 0-6 are B rows, band 7 the rest.
std::array<BandRows, bands_per_page> band_rows(std::uint32_t height);

// Pixels per point of the page images: ui scale × effective zoom × 4/3 × 2 / 100.
float raster_scale(const App& app);

// The pages to draw: from the first one on screen to one past the last, clamped to the cache.
struct PageRange {
  std::size_t first = 0, last = 0;  // inclusive; empty when first > last
  bool operator==(const PageRange&) const = default;
};
PageRange visible_pages(float scroll_y, float viewport_height, float stride, std::size_t page_count);

// The most rows of a page that others hold drawn aside and compared before
// they are written; more (those below a wrapped line) are drawn where they
// lie and listed as drawn.
inline constexpr std::uint32_t strip_rows = 256;

// Lets the strip go that rows of a page on screen are drawn into before they
// are compared: a writer who paused needs none. Whether there was one.
bool let_row_strip_go();

// Whether page `index` meets the pages view's viewport. Only those pages'
// images are in the view: the others are held by the cache alone, so their
// bands are drawn where they lie, with no compare.
bool page_on_screen(const App& app, std::size_t index);

// The band summaries of every page of a layout.
std::vector<BandSignatures> band_signatures(const TypesetScript& layout);

// Redraws the dirty bands of the pages on screen (whole pages whose size
// changed) and draws the pages of the range that have no image yet; those
// off the screen that have one keep their dirty bands for `draw_pages_ahead`.
void render_visible_pages(App& app);
// The same, the pages of the range off the screen brought up to date too:
// when the writer pauses.
void draw_pages_ahead(App& app);
// Brings up to date the pages on screen that kept an edit's rows while off
// it: for whatever moved the screen onto them without drawing the pages.
void draw_pages_come_on_screen(App& app);
// Everything dirty, signatures and scene tops rebuilt, the visible pages redrawn.
void invalidate_page_rasters(App& app);
// The vertical position of every scene heading in the pages view.
std::vector<float> scene_tops(const App& app);
inline std::vector<float> collect_scene_tops(const App& app) { return scene_tops(app); }

}  // namespace qirt::main
