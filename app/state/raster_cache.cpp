#include "app/state/raster_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include <spdlog/spdlog.h>

#include "app/state/app.hpp"
#include "app/state/geometry.hpp"
#include "app/state/scene_places.hpp"
#include "qirt/layout/locate.hpp"
#include "qirt/render/page_rows.hpp"

namespace qirt {
namespace {

// Calls visit(page, band, text, line, item) for each laid-out line of each
// page and each band it reaches (bands widened by `gpu::band_widening`), in
// item order: the one walk behind band signatures and band contents.
template <class Visit>
void for_each_line_in_page_bands(const TypesetScript& ts, std::size_t p, Visit&& visit) {
  const float band = ts.page_height / static_cast<float>(bands_per_page);
  for (const DisplayItem& item : ts.pages[p].items) {
    const ShapedText* text = item.layout < ts.layouts.size() ? ts.layouts[item.layout].get() : nullptr;
    if (!text) continue;
    const std::uint64_t end = std::min<std::uint64_t>(item.end_line, text->line_count());
    for (std::uint64_t l = item.first_line; l < end; ++l) {
      const float top = text->line(l).top + item.y, bottom = text->line(l).bottom + item.y;
      for (std::size_t b = 0; b < bands_per_page; ++b) {
        const float b_top = band * static_cast<float>(b) - gpu::band_widening;
        const float b_bottom = band * static_cast<float>(b + 1) + gpu::band_widening;
        if (bottom >= b_top && top <= b_bottom) visit(p, b, text, l, item);
      }
    }
  }
}

template <class Visit>
void for_each_line_in_bands(const TypesetScript& ts, Visit&& visit) {
  for (std::size_t p = 0; p < ts.pages.size(); ++p) for_each_line_in_page_bands(ts, p, visit);
}

}  // namespace
}  // namespace qirt

namespace qirt::main {

namespace {

constexpr std::size_t max_band_updates = 64;
// In cairo's own format, which the window draws from without a copy of its own.
constexpr PixelLayout raster_layout = PixelLayout::CairoArgb32;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

std::uint64_t float_bits(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

std::pair<std::uint32_t, std::uint32_t> image_size(const TypesetScript& ts, float scale) {
  // Rounded as the renderer rounds its images (in double), so that a page drawn
  // whole and its bands drawn later always agree on the width.
  auto side = [scale](float points) {
    const double px = std::ceil(double(points) * scale);
    return std::isfinite(px) && px >= 1 ? static_cast<std::uint32_t>(std::min(px, double(render::max_side))) : 1u;
  };
  return {side(ts.page_width), side(ts.page_height)};
}

// What a line draws, relative to its item: every run's font, size, style,
// colour, place and glyphs. Equal signs draw equal pixels.
std::uint64_t line_sign(const LineBox& line) {
  std::uint64_t h = mix(mix(0x51ed27u, float_bits(line.top)), float_bits(line.bottom));
  for (const GlyphRun& run : line.runs) {
    h = mix(h, run.font ? run.font->id : std::hash<std::string>{}(run.font_path));
    h = mix(mix(h, run.face_index), float_bits(run.font_size));
    h = mix(mix(mix(h, float_bits(run.x)), float_bits(run.baseline)), float_bits(run.advance));
    h = mix(mix(mix(h, run.synthesis.embolden), run.synthesis.skew), run.underline);
    for (const auto& [tag, value] : run.synthesis.variations) h = mix(mix(h, tag), float_bits(value));
    h = mix(h, (std::uint64_t(run.colour.r) << 24) | (std::uint64_t(run.colour.g) << 16) |
                   (std::uint64_t(run.colour.b) << 8) | run.colour.a);
    h = mix(h, run.glyphs.size());
    for (const Glyph& g : run.glyphs)
      h = mix(mix(mix(mix(h, g.id), float_bits(g.advance)), float_bits(g.x_offset)), float_bits(g.y_offset));
  }
  return h;
}

// The line signs of every layout of the last layout signed, kept with the
// layouts themselves (so their addresses stay theirs): a layout that an
// edit left shared is not signed again. It serves the thread's last script
// only, which is the open one.
struct LineSigns {
  std::vector<SharedText> texts;
  std::vector<std::vector<std::uint64_t>> signs;
  std::uint64_t of(std::size_t layout, std::uint64_t line) const {
    return layout < signs.size() && line < signs[layout].size() ? signs[layout][line] : 0;
  }
};

std::vector<std::uint64_t> signs_of(const ShapedText& text) {
  std::vector<std::uint64_t> out;
  out.reserve(text.line_count());
  for (std::size_t l = 0; l < text.line_count(); ++l) out.push_back(line_sign(text.line(l)));
  return out;
}

const LineSigns& line_signs(const TypesetScript& ts) {
  thread_local LineSigns kept;
  if (kept.texts.size() == ts.layouts.size()) {
    // As many layouts as last time: only those no longer shared are signed.
    for (std::size_t i = 0; i < ts.layouts.size(); ++i) {
      if (kept.texts[i] == ts.layouts[i]) continue;
      kept.texts[i] = ts.layouts[i];
      kept.signs[i] = ts.layouts[i] ? signs_of(*ts.layouts[i]) : std::vector<std::uint64_t>{};
    }
    return kept;
  }
  LineSigns next;
  next.texts.assign(ts.layouts.begin(), ts.layouts.end());
  next.signs.resize(ts.layouts.size());
  // Layouts keep their order, so a kept one is found at the same place, at
  // the place shifted by the change in count, or just after the last found.
  const std::ptrdiff_t shift = std::ptrdiff_t(kept.texts.size()) - std::ptrdiff_t(ts.layouts.size());
  std::size_t after_last = 0;
  auto kept_at = [&](std::ptrdiff_t j, const SharedText& text) {
    return j >= 0 && std::size_t(j) < kept.texts.size() && kept.texts[std::size_t(j)] == text;
  };
  for (std::size_t i = 0; i < ts.layouts.size(); ++i) {
    const SharedText& text = ts.layouts[i];
    if (!text) continue;
    std::ptrdiff_t found = -1;
    for (std::ptrdiff_t j : {std::ptrdiff_t(i), std::ptrdiff_t(i) + shift, std::ptrdiff_t(after_last)})
      if (kept_at(j, text)) {
        found = j;
        break;
      }
    if (found >= 0) {
      next.signs[i] = std::move(kept.signs[std::size_t(found)]);
      kept.texts[std::size_t(found)].reset();
      after_last = std::size_t(found) + 1;
    } else {
      next.signs[i] = signs_of(*text);
    }
  }
  kept = std::move(next);
  return kept;
}

gui::PageRaster to_raster(PageImage image, std::uint64_t generation) {
  gui::PageRaster r;
  r.width = image.width;
  r.height = image.height;
  r.pixels = std::move(image.pixels);
  r.format = image.layout == PixelLayout::CairoArgb32 ? gui::RasterFormat::CairoArgb32 : gui::RasterFormat::Rgba;
  r.version = generation;
  r.oldest_version = generation;
  return r;
}

void record_update(gui::PageRaster& r, std::uint64_t version, std::uint32_t first_row, std::uint32_t end_row,
                   bool exact) {
  r.version = version;
  r.updates.push_back(gui::BandUpdate{version, first_row, end_row, exact});
  if (r.updates.size() > max_band_updates) {
    r.oldest_version = r.updates.front().version;
    r.updates.erase(r.updates.begin());
  }
}

// The rows of `drawn` (rows [first, end) of a page, packed) that differ from
// the same rows of `image`: neighbours a few rows apart joined, so that a line
// of text stays one range.
std::vector<std::pair<std::uint32_t, std::uint32_t>> changed_rows(const std::uint8_t* drawn, const std::uint8_t* image,
                                                                  std::size_t row_bytes, std::uint32_t first,
                                                                  std::uint32_t end) {
  constexpr std::uint32_t join_gap = 16;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> rows;
  for (std::uint32_t y = first; y < end; ++y) {
    if (std::memcmp(drawn + (y - first) * row_bytes, image + y * row_bytes, row_bytes) == 0) continue;
    if (!rows.empty() && y <= rows.back().second + join_gap) rows.back().second = y + 1;
    else rows.emplace_back(y, y + 1);
  }
  return rows;
}

// Where the rows of a page that others hold are drawn before they are
// compared: at most `strip_rows`, a page's width each (1.7 MB at the usual
// zoom), kept between keys and let go when the writer pauses.
std::vector<std::uint8_t>& row_strip() {
  thread_local std::vector<std::uint8_t> strip;
  return strip;
}

// Draws rows [first, end) of a page. One no one else holds takes them where
// it lies, listed as drawn. One that others hold (the view and the window's
// page surface, which draws from the image's own pixels) is written only
// where its pixels change: the rows are drawn into the strip, compared with
// the image, and those that differ copied in and listed as found changed, so
// that a holder of an earlier version takes exactly them, without a compare
// of its own, and no key copies the page. Rows more than a strip holds (those
// below a wrapped line, every line of which moved) are drawn where they lie
// too: nearly all of them change. Whether the rows were drawn.
bool draw_rows(App& app, PageEntry& entry, std::size_t index, float scale, std::uint32_t first, std::uint32_t end,
               bool shared) {
  gui::PageRaster& r = *entry.raster;
  if (!shared || end - first > strip_rows) {
    auto status = render::render_page_rows_into(app.renderer, app.layout, index, scale, first, end, r.pixels, r.width,
                                                raster_layout);
    if (!status.ok()) {
      spdlog::warn("page {} rows {}-{} not drawn: {}", index, first, end, status.error().text);
      return false;
    }
    record_update(r, ++app.raster_generation, first, end, false);
    return true;
  }
  const std::size_t row_bytes = std::size_t(r.width) * 4;
  std::vector<std::uint8_t>& strip = row_strip();
  strip.resize(std::size_t(end - first) * row_bytes);
  auto status =
      render::render_page_rows_to(app.renderer, app.layout, index, scale, first, end, strip, r.width, raster_layout);
  if (!status.ok()) {
    spdlog::warn("page {} rows {}-{} not drawn: {}", index, first, end, status.error().text);
    return false;
  }
  std::uint64_t version = 0;
  for (auto [a, b] : changed_rows(strip.data(), r.pixels.data(), row_bytes, first, end)) {
    std::memcpy(r.pixels.data() + a * row_bytes, strip.data() + (a - first) * row_bytes, (b - a) * row_bytes);
    if (version == 0) version = ++app.raster_generation;
    record_update(r, version, a, b, true);
  }
  return true;
}

using RowRanges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// The lines page `index` draws at `scale`, in the order they are drawn, each
// with the rows its ink can reach and a row more either side for the edge of
// its antialiasing.
std::vector<DrawnLine> lines_drawn(const App& app, std::size_t index, float scale, std::uint32_t height) {
  const LineSigns& signs = line_signs(app.layout);
  const std::vector<DisplayItem>& items = app.layout.pages[index].items;
  auto row = [height](double v, std::uint32_t otherwise) {
    return std::isfinite(v) ? static_cast<std::uint32_t>(std::clamp(v, 0.0, double(height))) : otherwise;
  };
  std::vector<DrawnLine> out;
  for (const render::LineInk& ink : render::page_line_ink(app.renderer, app.layout, index)) {
    const DisplayItem& item = items[ink.item];
    out.push_back({signs.of(item.layout, ink.line), item.x, item.y, row(std::floor(ink.top * scale) - 1, 0),
                   row(std::ceil(ink.bottom * scale) + 1, height)});
  }
  return out;
}

// The rows an image holding the lines `held` draws again to hold `now`:
// those that a line in one and not in the other can reach, top to bottom,
// neighbours a few rows apart joined. None when lines in both come in
// another order: where their ink meets, the one drawn last shows.
std::optional<RowRanges> rows_of_changed_lines(const std::vector<DrawnLine>& held, const std::vector<DrawnLine>& now) {
  constexpr std::uint32_t join_gap = 8;
  auto same = [](const DrawnLine& a, const DrawnLine& b) {
    return a.sign == b.sign && float_bits(a.x) == float_bits(b.x) && float_bits(a.y) == float_bits(b.y);
  };
  RowRanges rows;
  std::vector<bool> kept(held.size(), false);
  // Lines mostly keep their order, so each is looked for after the last found.
  std::size_t next = 0;
  for (const DrawnLine& line : now) {
    std::size_t found = held.size();
    for (std::size_t k = 0; k < held.size(); ++k) {
      const std::size_t j = (next + k) % held.size();
      if (!kept[j] && same(held[j], line)) {
        found = j;
        break;
      }
    }
    if (found == held.size()) {
      rows.emplace_back(line.first_row, line.end_row);
      continue;
    }
    if (found < next) return std::nullopt;
    kept[found] = true;
    next = found + 1;
  }
  for (std::size_t j = 0; j < held.size(); ++j)
    if (!kept[j]) rows.emplace_back(held[j].first_row, held[j].end_row);
  std::sort(rows.begin(), rows.end());
  RowRanges merged;
  for (auto [first, end] : rows) {
    if (first >= end) continue;
    if (!merged.empty() && first <= merged.back().second + join_gap)
      merged.back().second = std::max(merged.back().second, end);
    else merged.emplace_back(first, end);
  }
  return merged;
}

// Each run of neighbouring dirty bands, as rows: the rows are the same as
// each band drawn on its own.
RowRanges rows_of_dirty_bands(const PageEntry& entry, const std::array<BandRows, bands_per_page>& bands) {
  RowRanges rows;
  for (std::size_t b = 0; b < bands_per_page;) {
    if (!entry.dirty_bands[b]) {
      ++b;
      continue;
    }
    std::size_t end = b;
    while (end < bands_per_page && entry.dirty_bands[end]) ++end;
    if (bands[b].first < bands[end - 1].end) rows.emplace_back(bands[b].first, bands[end - 1].end);
    b = end;
  }
  return rows;
}

void render_page(App& app, std::size_t index, float scale, std::uint32_t width, std::uint32_t height) {
  PageEntry& entry = app.pages[index];
  if (entry.raster && entry.raster->width == width && entry.raster->height == height) {
    if (std::none_of(entry.dirty_bands.begin(), entry.dirty_bands.end(), [](bool d) { return d; })) return;
    // Within the dirty bands a keystroke changes a line or two: where the
    // image's lines are known, only the rows of those that changed are drawn.
    std::vector<DrawnLine> now = lines_drawn(app, index, scale, height);
    std::optional<RowRanges> rows;
    if (entry.drawn && entry.drawn_scale == scale) rows = rows_of_changed_lines(*entry.drawn, now);
    if (!rows) rows = rows_of_dirty_bands(entry, band_rows(height));
    entry.dirty_bands.fill(false);
    const bool shared = entry.raster.use_count() > 1;
    for (auto [first, end] : *rows) {
      if (!draw_rows(app, entry, index, scale, first, end, shared)) {
        // The rows may be half drawn: the page is drawn whole instead.
        entry.raster.reset();
        break;
      }
    }
    if (entry.raster) {
      entry.drawn = std::move(now);
      entry.drawn_scale = scale;
      return;
    }
  }
  auto image = render::render_page(app.renderer, app.layout, index, scale, raster_layout);
  entry.dirty_bands.fill(false);
  entry.drawn.reset();
  if (!image) {
    spdlog::warn("page {} not drawn: {}", index, image.error().text);
    entry.raster.reset();
    return;
  }
  ++app.raster_generation;
  entry.raster = std::make_shared<gui::PageRaster>(to_raster(std::move(*image), app.raster_generation));
  entry.drawn = lines_drawn(app, index, scale, height);
  entry.drawn_scale = scale;
}

}  // namespace

std::array<BandRows, bands_per_page> band_rows(std::uint32_t height) {
  const std::uint32_t b = (height / 8) & ~1u;
  std::array<BandRows, bands_per_page> rows{};
  for (std::uint32_t i = 0; i < 7; ++i) rows[i] = {b * i, b * (i + 1)};
  rows[7] = {b * 7, height};
  return rows;
}

float raster_scale(const App& app) {
  return static_cast<float>(app.ui_scale) * (effective_zoom(app) * pixels_per_point * 2.0f) / 100.0f;
}

PageRange visible_pages(float scroll_y, float viewport_height, float stride, std::size_t page_count) {
  if (page_count == 0 || !(stride > 0)) return {1, 0};
  const float first = std::max(0.0f, std::floor((scroll_y - page_gap) / stride));
  const float last = std::max(0.0f, std::ceil((scroll_y + viewport_height - page_gap) / stride)) + 1.0f;
  const float end = static_cast<float>(page_count - 1);
  auto index = [end](float v) { return static_cast<std::size_t>(std::isfinite(v) ? std::min(v, end) : end); };
  if (first > end) return {1, 0};
  return {index(first), index(last)};
}

namespace {

// A page as its band signatures last read it: each item's place and lines
// with its layout (held, so that its address stays its own).
struct SignedPage {
  float page_height = 0;
  std::vector<std::pair<DisplayItem, SharedText>> items;
  BandSignatures signatures{};
};

bool same_page(const SignedPage& kept, const TypesetScript& ts, std::size_t p) {
  const std::vector<DisplayItem>& items = ts.pages[p].items;
  if (kept.page_height != ts.page_height || kept.items.size() != items.size()) return false;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const DisplayItem& a = kept.items[k].first;
    const DisplayItem& b = items[k];
    const SharedText none;
    const SharedText& text = b.layout < ts.layouts.size() ? ts.layouts[b.layout] : none;
    if (kept.items[k].second != text || a.first_line != b.first_line || a.end_line != b.end_line || a.x != b.x ||
        a.y != b.y)
      return false;
  }
  return true;
}

}  // namespace

std::vector<BandSignatures> band_signatures(const TypesetScript& ts) {
  // A line signs by what it draws, so a block shaped again after an edit
  // changes only the bands of the lines that came out different. Each band
  // takes its lines in item order, as `gpu::collect_band_contents` lists them.
  // A page whose items sit where they did, over the same layouts, keeps the
  // signatures it had on this thread's last call.
  thread_local std::vector<SignedPage> kept;
  const LineSigns& signs = line_signs(ts);
  kept.resize(ts.pages.size());
  std::vector<BandSignatures> out(ts.pages.size(), BandSignatures{});
  for (std::size_t p = 0; p < ts.pages.size(); ++p) {
    SignedPage& page = kept[p];
    if (!same_page(page, ts, p)) {
      page.page_height = ts.page_height;
      page.items.clear();
      for (const DisplayItem& item : ts.pages[p].items)
        page.items.emplace_back(item, item.layout < ts.layouts.size() ? ts.layouts[item.layout] : SharedText{});
      page.signatures = BandSignatures{};
      for_each_line_in_page_bands(ts, p, [&](std::size_t, std::size_t b, const ShapedText*, std::uint64_t l,
                                             const DisplayItem& item) {
        page.signatures[b] = mix(page.signatures[b], mix(mix(signs.of(item.layout, l), float_bits(item.x)),
                                                         float_bits(item.y)));
      });
    }
    out[p] = page.signatures;
  }
  return out;
}

std::vector<float> scene_tops(const App& app) { return tops_of(scene_places(app, app.layout)); }

bool page_on_screen(const App& app, std::size_t index) {
  const float top = page_top(app, index), bottom = top + page_stride(app) - page_gap;
  return bottom > app.scroll_y && top < app.scroll_y + app.viewport_height;
}

bool let_row_strip_go() {
  std::vector<std::uint8_t>& strip = row_strip();
  const bool held = strip.capacity() != 0;
  std::vector<std::uint8_t>().swap(strip);
  return held;
}

namespace {

// Which pages of the range a drawing takes.
enum class PagesDrawn : std::uint8_t {
  // Those on screen, and those of the range that have no image: one below or
  // above the screen that has one keeps an edit's rows until it comes on
  // screen or the writer pauses (while typing, each wrapped line moves every
  // line of the pages below it, which no one sees until then).
  Shown,
  // Every page of the range: when the writer pauses.
  Ahead,
  // Only those on screen that kept an edit's rows while off it.
  CameOnScreen,
};

bool drawn_now(const App& app, std::size_t index, PagesDrawn which) {
  const PageEntry& entry = app.pages[index];
  const bool on_screen = page_on_screen(app, index);
  if (which == PagesDrawn::CameOnScreen)
    return on_screen && entry.raster &&
           std::any_of(entry.dirty_bands.begin(), entry.dirty_bands.end(), [](bool d) { return d; });
  // While the launch's opening stands, the first frame waits for no page it
  // does not show: those past the screen are drawn with the rest of the script.
  if (app.opening_layout && !on_screen) return false;
  return which == PagesDrawn::Ahead || on_screen || !entry.raster;
}

void render_range(App& app, PagesDrawn which) {
  const PageRange range = visible_pages(app.scroll_y, app.viewport_height, page_stride(app), app.pages.size());
  if (range.first > range.last) return;
  const float scale = raster_scale(app);
  const auto [width, height] = image_size(app.layout, scale);
  for (std::size_t i = range.first; i <= range.last; ++i)
    if (drawn_now(app, i, which)) render_page(app, i, scale, width, height);
  if (which == PagesDrawn::CameOnScreen) return;
  for (std::size_t i = 0; i < app.pages.size(); ++i) {
    PageEntry& entry = app.pages[i];
    // A page image is some 14 MB at the usual zoom: only the pages drawn keep
    // theirs, not every page a script scrolled through showed. One let go is
    // drawn whole when it comes back into view.
    if (i < range.first || i > range.last) {
      entry.raster.reset();
      entry.drawn.reset();
    }
  }
}

}  // namespace

void render_visible_pages(App& app) { render_range(app, PagesDrawn::Shown); }

void draw_pages_ahead(App& app) { render_range(app, PagesDrawn::Ahead); }

void draw_pages_come_on_screen(App& app) { render_range(app, PagesDrawn::CameOnScreen); }

void invalidate_page_rasters(App& app) {
  app.pages.resize(app.layout.pages.size());
  for (PageEntry& entry : app.pages) {
    entry.dirty_bands.fill(true);
    entry.drawn.reset();
  }
  app.band_signatures = band_signatures(app.layout);
  app.scene_tops = scene_tops(app);
  render_visible_pages(app);
}

}  // namespace qirt::main

namespace qirt::gpu {

std::vector<BandContents> collect_band_contents(const TypesetScript& ts) {
  std::vector<BandContents> out(ts.pages.size());
  for_each_line_in_bands(ts, [&out](std::size_t p, std::size_t b, const ShapedText* text, std::uint64_t l,
                                    const DisplayItem& item) { out[p][b].push_back({text, l, item.x, item.y}); });
  return out;
}

}  // namespace qirt::gpu
