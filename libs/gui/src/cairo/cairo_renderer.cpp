/*
 * Draws the interface's quads, text, images, icons, canvas frames and page rasters through a cairo
 * context, and keeps costly surfaces in a CairoCache between frames. A CairoRenderer scales the
 * context to logical units for its lifetime; its drawing calls look up or make cached surfaces and
 * mark them used, and end_frame() afterwards drops pages that were not drawn and, less often,
 * other idle surfaces. Page rasters either lend their pixels to cairo or are copied row by row,
 * with versions telling which rows are out of date. Cairo keeps a context's first error for good,
 * so bad numbers and sizes are turned away before they reach it.
 */
#include "qirt/gui/cairo/cairo_renderer.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "page_fit.hpp"
#include "page_halving.hpp"
#include "qirt/gui/runtime.hpp"
#include "qirt/gui/text.hpp"

namespace qirt::gui {

namespace {

// Caps the padding of a shadow mask: a blur of 200 is drawn as 56, which at scale 2 pads the mask
// by 112 device pixels a side.
constexpr float kMaxBlur = 56;
constexpr double kPi = 3.14159265358979323846;

// Adds a closed rounded rectangle to the current path without clearing it, so that two of them can
// form a ring, as fill_quad does for borders. Starting a new sub-path keeps cairo from joining the
// first arc to an earlier point; the straight sides are the lines cairo itself draws between one
// arc and the next. A radius of 0 gives a square corner.
void rounded_path(cairo_t* cr, const Rectangle& r, Radius radius) {
  Radius c = radius.clamped(r.size());
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.right() - c.top_right, r.y + c.top_right, c.top_right, -kPi / 2, 0);
  cairo_arc(cr, r.right() - c.bottom_right, r.bottom() - c.bottom_right, c.bottom_right, 0, kPi / 2);
  cairo_arc(cr, r.x + c.bottom_left, r.bottom() - c.bottom_left, c.bottom_left, kPi / 2, kPi);
  cairo_arc(cr, r.x + c.top_left, r.y + c.top_left, c.top_left, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void set_color(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Any kind other than Color is taken as a gradient, so the caller rules out None first.
void set_background(cairo_t* cr, const Background& b, const Rectangle& r) {
  if (b.kind == Background::Kind::Color) {
    set_color(cr, b.color);
    return;
  }
  double dx = std::cos(b.gradient.angle), dy = std::sin(b.gradient.angle);
  // Half the length of the gradient line, chosen so that its ends reach the box at any angle. For
  // a box of 200 by 100, angle 0 gives 100 and the line runs from the left edge to the right; a
  // quarter turn gives 50 and it runs from top to bottom.
  double half = std::abs(r.width / 2 * dx) + std::abs(r.height / 2 * dy);
  Point c = r.center();
  cairo_pattern_t* p = cairo_pattern_create_linear(c.x - dx * half, c.y - dy * half, c.x + dx * half, c.y + dy * half);
  for (const ColorStop& s : b.gradient.stops)
    cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.r, s.color.g, s.color.b, s.color.a);
  cairo_set_source(cr, p);
  // The context took its own reference when the source was set, so this gives up just the one held
  // here.
  cairo_pattern_destroy(p);
}

// Three box blurs approximate a Gaussian; on an A8 buffer with a stride.
void box_blur(std::vector<uint8_t>& px, int w, int h, int stride, int radius) {
  if (radius <= 0) return;
  std::vector<uint8_t> tmp(px.size());
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {  // horizontal
      int sum = 0;
      // Fills the window for the first pixel. Places outside the row repeat the edge pixel, so the
      // blur does not darken at the border; with radius 2 the window at x = 0 is pixels 0, 0, 0,
      // 1, 2.
      for (int x = -radius; x <= radius; ++x) sum += px[y * stride + std::clamp(x, 0, w - 1)];
      for (int x = 0; x < w; ++x) {
        tmp[y * stride + x] = static_cast<uint8_t>(sum / (2 * radius + 1));
        // Slides the window one pixel on, so the cost does not grow with the radius. With radius
        // 2, leaving x = 0 adds pixel 3 and drops one pixel 0, which gives 0, 0, 1, 2, 3 for x =
        // 1.
        sum += px[y * stride + std::min(x + radius + 1, w - 1)] - px[y * stride + std::max(x - radius, 0)];
      }
    }
    // Reads the finished horizontal result from `tmp` and writes back to `px`, which the next pass
    // starts from.
    for (int x = 0; x < w; ++x) {  // vertical
      int sum = 0;
      for (int y = -radius; y <= radius; ++y) sum += tmp[std::clamp(y, 0, h - 1) * stride + x];
      for (int y = 0; y < h; ++y) {
        px[y * stride + x] = static_cast<uint8_t>(sum / (2 * radius + 1));
        sum += tmp[std::min(y + radius + 1, h - 1) * stride + x] - tmp[std::max(y - radius, 0) * stride + x];
      }
    }
  }
}

// A place that is not a number would put the context into its lasting error state (and blank
// the rest of the frame): such drawing is skipped.
bool finite(float v) { return std::isfinite(v); }
bool finite(const Rectangle& r) { return finite(r.x) && finite(r.y) && finite(r.width) && finite(r.height); }

// A path with a number that is not finite is not drawn: cairo asserts on such an arc.
bool finite(const canvas::Path& path) {
  for (const canvas::PathCommand& c : path.commands()) {
    bool ok = finite(c.a.x) && finite(c.a.y);
    if (c.kind == canvas::PathCommand::Kind::CurveTo)
      ok = ok && finite(c.b.x) && finite(c.b.y) && finite(c.c.x) && finite(c.c.y);
    if (c.kind == canvas::PathCommand::Kind::Arc) ok = ok && finite(c.radius) && finite(c.start) && finite(c.end);
    // Close uses no coordinates when drawn, so whatever its fields hold does not reject the path.
    if (!ok && c.kind != canvas::PathCommand::Kind::Close) return false;
  }
  return true;
}

// Whether cairo can hold an image surface of this size (it refuses sides beyond 32767).
bool fits_surface(uint32_t w, uint32_t h) { return w > 0 && h > 0 && w <= 32767 && h <= 32767; }

// One row of straight RGBA as cairo's premultiplied native-endian ARGB. An
// opaque row (a page's, mostly) needs no multiplying: its bytes are only
// reordered, which gives the same values as the general formula.
void premultiply_row(const uint8_t* src, uint32_t* dst, uint32_t width) {
  if constexpr (std::endian::native == std::endian::little) {
    // A pixel read as one word is A B G R from the top byte down; four at a time.
    using Words = uint32_t __attribute__((vector_size(16)));
    // Pixels covered by whole groups of four; a width of 10 gives 8, and the last 2 go through the
    // single-word loops.
    const uint32_t blocks = width / 4 * 4;
    Words all4 = {~0u, ~0u, ~0u, ~0u};
    uint32_t all = ~0u;
    for (uint32_t x = 0; x < blocks; x += 4) {
      Words v;
      // Copied rather than read through a pointer, as the source bytes need not be aligned for a
      // 16-byte vector.
      std::memcpy(&v, src + x * 4, 16);
      all4 &= v;
    }
    for (uint32_t x = blocks; x < width; ++x) {
      uint32_t v;
      std::memcpy(&v, src + x * 4, 4);
      all &= v;
    }
    all &= all4[0] & all4[1] & all4[2] & all4[3];
    // The words of the whole row were joined with AND, so the top byte is still 0xff just when
    // each alpha in the row was 0xff.
    if (all >> 24 == 0xff) {
      for (uint32_t x = 0; x < blocks; x += 4) {
        Words v;
        std::memcpy(&v, src + x * 4, 16);
        // Swaps red and blue and keeps alpha and green: the bytes 11 22 33 ff are read as
        // 0xff332211 and written as 0xff112233.
        Words out = (v & 0xff00ff00u) | (v & 0xffu) << 16 | (v >> 16 & 0xffu);
        std::memcpy(dst + x, &out, 16);
      }
      for (uint32_t x = blocks; x < width; ++x) {
        uint32_t v;
        std::memcpy(&v, src + x * 4, 4);
        dst[x] = (v & 0xff00ff00u) | (v & 0xffu) << 16 | (v >> 16 & 0xffu);
      }
      return;
    }
  }
  // The general case, also for other byte orders. The division rounds down: red 200 at alpha 128
  // becomes 100. At alpha 255 a channel comes out unchanged, which is why the shortcut above
  // agrees with this.
  for (uint32_t x = 0; x < width; ++x) {
    const uint8_t* p = src + x * 4;
    uint32_t a = p[3];
    dst[x] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
  }
}

// The caller owns the returned surface and must destroy it, also when it is in an error state.
// `rgba` must hold w * h * 4 bytes, packed without gaps between rows.
cairo_surface_t* rgba_surface(uint32_t w, uint32_t h, const uint8_t* rgba) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;  // an error surface paints nothing
  // Cairo wants a flush before its pixels are touched directly and a mark-dirty after, else it may
  // work from stale contents.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (uint32_t y = 0; y < h; ++y)
    premultiply_row(rgba + static_cast<size_t>(y) * w * 4, reinterpret_cast<uint32_t*>(data + y * stride), w);
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

// Turns an ARGB32 image surface back into packed straight RGBA, leaving out the padding that the
// stride may add to a row.
std::vector<uint8_t> surface_to_rgba(cairo_surface_t* s) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t v = row[x];
      uint32_t a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
      uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
      // A fully clear pixel has no colour to recover, and dividing by its alpha would be a
      // division by zero.
      if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      // Rounds to the nearest value before the integer division, and caps a channel that is larger
      // than its alpha. The way there and back can lose a step: 200 at alpha 128 is stored as 100
      // and read as 199.
      o[0] = static_cast<uint8_t>(std::min(255u, (r * 255 + a / 2) / a));
      o[1] = static_cast<uint8_t>(std::min(255u, (g * 255 + a / 2) / a));
      o[2] = static_cast<uint8_t>(std::min(255u, (b * 255 + a / 2) / a));
      o[3] = static_cast<uint8_t>(a);
    }
  }
  return out;
}

CairoCache::~CairoCache() {
  for (auto& [_, s] : shadows_) cairo_surface_destroy(s.surface);
  for (auto& [_, s] : images_) cairo_surface_destroy(s.surface);
  for (auto& [_, s] : svgs_) cairo_surface_destroy(s.surface);
  for (auto& [_, p] : pages_) release(p);
}

// Width, height and `uploaded` keep their old values; show_in_place and refresh_page set them anew
// after calling this. A page without a surface is accepted.
void CairoCache::release(Page& page) {
  // Finished first, so nothing draws from the pixels of a raster let go with it.
  if (page.surface) cairo_surface_finish(page.surface), cairo_surface_destroy(page.surface);
  page.surface = nullptr;
  page.raster.reset();
}

// Call once after a frame is drawn. A page that was not refreshed since the last call goes at
// once, since page pixels are large; the others have their mark cleared and must earn it again in
// the next frame.
void CairoCache::end_frame() {
  for (auto it = pages_.begin(); it != pages_.end();) {
    if (!it->second.used) {
      release(it->second);
      it = pages_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
  // Other surfaces are small; trim them now and then.
  if (++frames_ % 120 == 0) {
    // Marks on these surfaces are cleared here alone, so a surface goes at the second trim after
    // its last use, which is roughly 120 to 240 frames later.
    auto trim = [](auto& m) {
      for (auto it = m.begin(); it != m.end();) {
        if (!it->second.used) {
          cairo_surface_destroy(it->second.surface);
          it = m.erase(it);
        } else {
          it->second.used = false;
          ++it;
        }
      }
    };
    trim(shadows_), trim(images_), trim(svgs_);
  }
}

// Counts pages that borrow a raster's pixels; pages copied into a surface of their own hold no
// raster and are left out.
size_t CairoCache::rasters_held() const {
  size_t n = 0;
  for (const auto& [_, page] : pages_) n += page.raster != nullptr;
  return n;
}

// `end` must not be below `first`, as the difference is unsigned. Callers pass whole bands, so the
// count covers rows looked at, not just those found to differ.
void CairoCache::log_rows(uint64_t key, uint32_t first, uint32_t end) {
  page_rows_uploaded_ += end - first;
  if (log_writes_) page_writes_.push_back({key, first, end});
}

namespace {

using RowRanges = std::vector<std::pair<uint32_t, uint32_t>>;

// Row ranges top to bottom, overlaps (and, with `touching`, neighbours) joined.
RowRanges merged_rows(RowRanges rows, bool touching) {
  // Sorting first makes it enough to compare with the last joined range. For {5,8}, {0,3}, {3,5}
  // the result is {0,8} with `touching`, and the three ranges in order without it.
  std::sort(rows.begin(), rows.end());
  RowRanges merged;
  for (auto r : rows) {
    if (!merged.empty() && (r.first < merged.back().second || (touching && r.first == merged.back().second)))
      merged.back().second = std::max(merged.back().second, r.second);
    else merged.push_back(r);
  }
  return merged;
}

// Rows [first, end) of the bands in `updates` later than `after` whose
// exactness is `exact`, overlaps merged, top to bottom.
RowRanges rows_after(const std::vector<BandUpdate>& updates, uint64_t after, uint32_t height, bool exact) {
  // Bands are cut to the raster: at height 100 a band 90 to 120 gives 90 to 100, and one starting
  // at 100 gives nothing. A band whose version equals `after` is already held and left out.
  RowRanges rows;
  for (const BandUpdate& b : updates)
    if (b.version > after && b.exact == exact && b.first_row < std::min(b.end_row, height))
      rows.emplace_back(b.first_row, std::min(b.end_row, height));
  return merged_rows(std::move(rows), false);
}

}  // namespace

// Wraps the raster's own pixels in a cairo surface instead of copying them; page.raster keeps
// those pixels alive for as long as the surface points at them. The result gives the version held
// before and the rows that changed since, or no rows when this version of this raster is already
// shown.
CairoCache::PageRefresh CairoCache::show_in_place(uint64_t key, Page& page, const std::shared_ptr<const PageRaster>& raster) {
  const PageRaster& r = *raster;
  PageRefresh out;
  out.held = page.uploaded;
  if (page.raster == raster && page.uploaded == r.version) return out;
  // Whether the recorded updates reach from what the page holds to this raster. With 7 held,
  // version 10 and oldest_version 5, the bands after 7 are enough; with 3 held some bands may be
  // missing, so the whole raster counts as changed, as it does after a change of size or of
  // format.
  const bool follows = page.raster && page.width == r.width && page.height == r.height && page.uploaded < r.version &&
                       page.uploaded >= r.oldest_version;
  if (!follows) {
    out.rows = {{0, r.height}};
    log_rows(key, 0, r.height);
  } else {
    // The bands drawn since are compared with the raster shown until now, so a
    // redrawn band tells which of its rows really changed; the same raster
    // written where it lies tells only its bands. Rows the renderer already
    // found changed are taken as they are.
    const PageRaster& before = *page.raster;
    const size_t row = size_t(r.width) * 4;
    RowRanges changed = rows_after(r.updates, page.uploaded, r.height, true);
    for (auto [first, end] : changed) log_rows(key, first, end);
    for (auto [first, end] : rows_after(r.updates, page.uploaded, r.height, false)) {
      for (uint32_t y = first; y < end; ++y) {
        // A raster compared with itself would find each row equal and hide the change, so in that
        // case the rows of the band are all reported.
        if (&before != &r && std::memcmp(&before.pixels[y * row], &r.pixels[y * row], row) == 0) continue;
        if (!changed.empty() && changed.back().second == y) ++changed.back().second;
        else changed.emplace_back(y, y + 1);
      }
      log_rows(key, first, end);
    }
    // Rows found by comparing were added behind the exact ones, so the list may be out of order
    // and overlap until it is merged.
    out.rows = merged_rows(std::move(changed), true);
  }
  if (page.raster != raster) {
    // Not before this point: `before` refers to the raster that release() lets go of, so the
    // comparison has to be finished.
    release(page);
    page.surface = cairo_image_surface_create_for_data(const_cast<unsigned char*>(r.pixels.data()), CAIRO_FORMAT_ARGB32,
                                                       static_cast<int>(r.width), static_cast<int>(r.height),
                                                       static_cast<int>(r.width * 4));
    page.raster = raster;
    page.width = r.width, page.height = r.height;
  } else {
    // The pixels were rewritten without cairo's knowledge, so it must be told to drop anything it
    // derived from them.
    cairo_surface_mark_dirty(page.surface);
  }
  page.uploaded = r.version;
  return out;
}

// Brings the cached surface for `key` up to the raster's version and reports what it held and
// which rows changed. A missing raster, or one whose pixels do not match its size, returns before
// the page is marked used, so end_frame() may then drop an older page under that key. Rasters
// already in cairo's format are shown in place; others are converted into a surface the cache
// owns.
CairoCache::PageRefresh CairoCache::refresh_page(uint64_t key, const std::shared_ptr<const PageRaster>& raster) {
  PageRefresh out;
  if (!raster) return out;
  const PageRaster& r = *raster;
  if (!fits_surface(r.width, r.height) || r.pixels.size() != static_cast<size_t>(r.width) * r.height * 4) return out;
  Page& page = pages_[key];
  page.used = true;
  if (r.format == RasterFormat::CairoArgb32) return show_in_place(key, page, raster);
  // A page shown in place until now also needs a new surface: its present one points into a shared
  // raster, which must not be written to.
  bool fresh = !page.surface || page.raster || page.width != r.width || page.height != r.height;
  if (fresh) {
    release(page);
    page.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(r.width), static_cast<int>(r.height));
    page.width = r.width, page.height = r.height;
    page.uploaded = 0;
  }
  out.held = page.uploaded;
  if (page.uploaded == r.version) return out;
  cairo_surface_flush(page.surface);
  unsigned char* data = cairo_image_surface_get_data(page.surface);
  if (!data) return out;  // a surface cairo could not make
  const int stride = cairo_image_surface_get_stride(page.surface);
  // The whole raster when the surface is new or the updates do not reach back to what it holds.
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  // An `uploaded` above the raster's version means that an older raster came back, and its updates
  // say nothing of that step. Unless the surface is new, rows are still compared one by one, so a
  // full pass reports just those that differ.
  if (fresh || page.uploaded >= r.version || page.uploaded < r.oldest_version) {
    ranges.emplace_back(0, r.height);
  } else {
    for (const BandUpdate& b : r.updates)
      if (b.version > page.uploaded) ranges.emplace_back(b.first_row, b.end_row);
  }
  std::vector<uint32_t> row(r.width);
  auto changed = [&](uint32_t y) {
    // Extends the last range when the row follows it directly: rows 4, 5, 6 and 9 become {4,7} and
    // {9,10}.
    if (!out.rows.empty() && out.rows.back().second == y) ++out.rows.back().second;
    else out.rows.emplace_back(y, y + 1);
  };
  // Bands may overlap. A row met a second time already equals the surface, so it is not reported
  // twice.
  for (auto [first, end] : ranges) {
    end = std::min(end, r.height);
    if (first >= end) continue;
    for (uint32_t y = first; y < end; ++y) {
      auto* dst = reinterpret_cast<uint32_t*>(data + y * stride);
      const uint8_t* src = &r.pixels[static_cast<size_t>(y) * r.width * 4];
      if (fresh) {
        premultiply_row(src, dst, r.width);
        continue;
      }
      // Rows are compared with what the surface held, so a redrawn band tells
      // which of its rows really changed.
      premultiply_row(src, row.data(), r.width);
      if (std::memcmp(dst, row.data(), row.size() * 4) == 0) continue;
      std::memcpy(dst, row.data(), row.size() * 4);
      changed(y);
    }
    log_rows(key, first, end);
  }
  // There was nothing to compare a new surface with, so the page counts as changed from top to
  // bottom.
  if (fresh) out.rows = {{0, r.height}};
  cairo_surface_mark_dirty(page.surface);
  page.uploaded = r.version;
  return out;
}

// From here to the destructor the context draws in logical units. The context is borrowed: it must
// outlive the renderer, which restores it but does not destroy it.
CairoRenderer::CairoRenderer(cairo_t* cr, float scale, CairoCache& cache) : cr_(cr), scale_(scale), cache_(cache) {
  cairo_save(cr_);
  cairo_scale(cr_, scale_, scale_);
}

// Undoes clips and translations left open, then the constructor's own save, so the context comes
// back as it was given.
CairoRenderer::~CairoRenderer() {
  while (depth_-- > 0) cairo_restore(cr_);
  cairo_restore(cr_);
}

void CairoRenderer::shadow(const Quad& q) {
  const Shadow& s = q.shadow;
  if (!finite(s.offset.x) || !finite(s.offset.y)) return;
  float blur = std::clamp(s.blur_radius, 0.f, kMaxBlur);
  Rectangle r = q.bounds.translate(s.offset);
  if (blur <= 0) {
    set_color(cr_, s.color);
    rounded_path(cr_, r, q.border.radius);
    cairo_fill(cr_);
    return;
  }
  // The mask is drawn at device pixels and cached by shape, so a blur costs once.
  int pad = static_cast<int>(std::ceil(blur * scale_));
  // The padding goes on both sides: a box 100 wide with blur 10 at scale 2 needs 200 + 2 * 20 =
  // 240 pixels.
  int w = static_cast<int>(std::ceil(r.width * scale_)) + 2 * pad;
  int h = static_cast<int>(std::ceil(r.height * scale_)) + 2 * pad;
  // Larger masks would cost too much memory and time, so such a shadow is left out while the quad
  // itself is still drawn.
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return;
  Radius rad = q.border.radius.clamped(r.size());
  // The key holds all that shapes the mask but not the colour: the mask is coverage alone, so
  // shadows of different colours share it.
  std::string key = std::to_string(w) + "x" + std::to_string(h) + "/" + std::to_string(pad) + "/" +
                    std::to_string(rad.top_left) + "," + std::to_string(rad.top_right) + "," +
                    std::to_string(rad.bottom_right) + "," + std::to_string(rad.bottom_left) + "@" +
                    std::to_string(scale_);
  auto it = cache_.shadows_.find(key);
  if (it == cache_.shadows_.end()) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    cairo_scale(m, scale_, scale_);
    // The mask's context is scaled as well, so the padding is turned back into logical units; the
    // shape then starts `pad` pixels in and leaves the blur room on each side.
    const float inset = static_cast<float>(pad) / scale_;
    rounded_path(m, Rectangle{inset, inset, r.width, r.height}, rad);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    cairo_destroy(m);
    cairo_surface_flush(mask);
    int stride = cairo_image_surface_get_stride(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    std::vector<uint8_t> px(data, data + static_cast<size_t>(stride) * h);
    // At least 1, since a padding of 1 halves to 0 and box_blur would leave the edge sharp.
    box_blur(px, w, h, stride, std::max(1, pad / 2));
    std::memcpy(data, px.data(), px.size());
    cairo_surface_mark_dirty(mask);
    it = cache_.shadows_.emplace(key, CairoCache::Surface{mask, true}).first;
  }
  it->second.used = true;
  cairo_save(cr_);
  // The mask's corner lies `pad` pixels outside the shadow's box. After this step the scale is
  // undone, so one mask pixel covers one device pixel instead of being enlarged again.
  cairo_translate(cr_, r.x - static_cast<float>(pad) / scale_, r.y - static_cast<float>(pad) / scale_);
  cairo_scale(cr_, 1 / scale_, 1 / scale_);
  set_color(cr_, s.color);
  cairo_mask_surface(cr_, it->second.surface, 0, 0);
  cairo_restore(cr_);
}

// Paints from back to front: shadow, background, border. Bounds that are empty or not finite draw
// nothing, not even the shadow.
void CairoRenderer::fill_quad(const Quad& q, const Background& background) {
  if (q.bounds.is_empty() || !finite(q.bounds)) return;
  if (q.shadow.color.a > 0) shadow(q);
  if (background.kind != Background::Kind::None) {
    set_background(cr_, background, q.bounds);
    rounded_path(cr_, q.bounds, q.border.radius);
    cairo_fill(cr_);
  }
  if (q.border.width > 0 && q.border.color.a > 0) {
    // Inside the bounds: the outer edge is the quad's edge.
    float bw = std::min(q.border.width, std::min(q.bounds.width, q.bounds.height) / 2);
    Radius outer = q.border.radius.clamped(q.bounds.size());
    Rectangle inner_r = q.bounds.shrink(bw);
    // The inner corner shares its centre with the outer one: radius 8 with a border of 3 leaves 5,
    // while radius 2 would go below zero and becomes square.
    Radius inner(std::max(0.f, outer.top_left - bw), std::max(0.f, outer.top_right - bw),
                 std::max(0.f, outer.bottom_right - bw), std::max(0.f, outer.bottom_left - bw));
    cairo_save(cr_);
    // With this rule the area inside both outlines counts as outside, so just the ring between
    // them is filled. When the border leaves no inner box, the outer outline alone is filled. The
    // restore below brings the former rule back.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    rounded_path(cr_, q.bounds, outer);
    if (!inner_r.is_empty()) rounded_path(cr_, inner_r, inner);
    set_color(cr_, q.border.color);
    cairo_fill(cr_);
    cairo_restore(cr_);
  }
}

void CairoRenderer::fill_paragraph(const Paragraph& p, Point origin, Color color, const Rectangle& clip) {
  fill_layout(p.pango_layout(), origin, color, clip);
}

// `origin` is the layout's top left corner, and `clip` is in the same coordinates. The clip is set
// inside a save, so it ends with this call.
void CairoRenderer::fill_layout(PangoLayout* layout, Point origin, Color color, const Rectangle& clip) {
  if (!layout || !finite(origin.x) || !finite(origin.y) || !finite(clip)) return;
  cairo_save(cr_);
  cairo_rectangle(cr_, clip.x, clip.y, clip.width, clip.height);
  cairo_clip(cr_);
  set_color(cr_, color);
  cairo_move_to(cr_, origin.x, origin.y);
  pango_cairo_show_layout(cr_, layout);
  cairo_restore(cr_);
}

void CairoRenderer::draw_image(const Image& image, const Rectangle& bounds, float opacity) {
  if (!image.pixels || !fits_surface(image.width, image.height) || bounds.is_empty() || !finite(bounds) ||
      image.pixels->size() != static_cast<size_t>(image.width) * image.height * 4)
    return;  // pixels that do not fit the size, or a size cairo cannot hold, draw nothing
  // The cache goes by id and does not look at the pixels again, so changed pixels need a new id to
  // be seen.
  auto it = cache_.images_.find(image.id);
  if (it == cache_.images_.end())
    it = cache_.images_.emplace(image.id, CairoCache::Surface{rgba_surface(image.width, image.height, image.pixels->data()), true}).first;
  it->second.used = true;
  cairo_save(cr_);
  // The padded source has no edge of its own, so the clip is what keeps the paint inside the
  // bounds.
  cairo_rectangle(cr_, bounds.x, bounds.y, bounds.width, bounds.height);
  cairo_clip(cr_);
  cairo_translate(cr_, bounds.x, bounds.y);
  // The axes scale separately, so the image is stretched to fill the bounds: 200 by 100 pixels in
  // a square of 100 are scaled by 0.5 and 1.
  cairo_scale(cr_, bounds.width / static_cast<float>(image.width), bounds.height / static_cast<float>(image.height));
  cairo_set_source_surface(cr_, it->second.surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);  // no fading at the edges
  cairo_paint_with_alpha(cr_, opacity);
  cairo_restore(cr_);
}

void CairoRenderer::draw_svg(const SvgHandle& svg, std::optional<Color> tint, const Rectangle& bounds) {
  if (!svg.data || bounds.is_empty() || !finite(bounds)) return;
  // Rendered at the device size for sharp edges: an icon of 16 by 16 at scale 1.5 gets a surface
  // of 24 by 24.
  int w = static_cast<int>(std::lround(bounds.width * scale_)), h = static_cast<int>(std::lround(bounds.height * scale_));
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return;
  // Just whether there is a tint belongs in the key, not which one: a tinted icon is kept as a
  // mask, and its colour is applied when it is painted.
  auto key = std::make_tuple(svg.id, w, h, tint.has_value());
  auto it = cache_.svgs_.find(key);
  if (it == cache_.svgs_.end()) {
    cairo_surface_t* surface = cairo_image_surface_create(tint ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, w, h);
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data->data()), svg.data->size(), &error);
    if (handle) {
      cairo_t* c = cairo_create(surface);
      RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
      rsvg_handle_render_document(handle, c, &viewport, &error);
      cairo_destroy(c);
      g_object_unref(handle);
    }
    if (error) g_error_free(error);  // a broken icon draws nothing
    // Stored even when parsing or rendering failed, so broken data is not parsed again for each
    // frame while its empty surface stays cached.
    it = cache_.svgs_.emplace(key, CairoCache::Surface{surface, true}).first;
  }
  it->second.used = true;
  cairo_save(cr_);
  cairo_translate(cr_, bounds.x, bounds.y);
  cairo_scale(cr_, 1 / scale_, 1 / scale_);
  if (tint) {
    set_color(cr_, *tint);
    cairo_mask_surface(cr_, it->second.surface, 0, 0);
  } else {
    cairo_set_source_surface(cr_, it->second.surface, 0, 0);
    cairo_paint(cr_);
  }
  cairo_restore(cr_);
}

void CairoRenderer::draw_frame(const canvas::Frame& frame, Point origin) {
  if (!finite(origin.x) || !finite(origin.y)) return;
  cairo_save(cr_);
  cairo_translate(cr_, origin.x, origin.y);
  for (const canvas::DrawCommand& d : frame.commands()) {
    if (d.blinks && !blinking_shown()) continue;
    // Drops any path or current point left from earlier, which the first line or arc would
    // otherwise join on to.
    cairo_new_path(cr_);
    if (d.kind == canvas::DrawCommand::Kind::FillRectangle) {
      cairo_rectangle(cr_, d.rectangle.x, d.rectangle.y, d.rectangle.width, d.rectangle.height);
      set_color(cr_, d.color);
      cairo_fill(cr_);
      continue;
    }
    // The stroke width matters just to commands that stroke, so a filled path is not rejected for
    // it.
    if (!finite(d.path) || (d.kind != canvas::DrawCommand::Kind::FillPath && !finite(d.stroke.width))) continue;
    for (const canvas::PathCommand& c : d.path.commands()) {
      using K = canvas::PathCommand::Kind;
      switch (c.kind) {
        case K::MoveTo: cairo_move_to(cr_, c.a.x, c.a.y); break;
        case K::LineTo: cairo_line_to(cr_, c.a.x, c.a.y); break;
        // `a` and `b` are the control points and `c` is the end of the curve.
        case K::CurveTo: cairo_curve_to(cr_, c.a.x, c.a.y, c.b.x, c.b.y, c.c.x, c.c.y); break;
        case K::Arc: cairo_arc(cr_, c.a.x, c.a.y, c.radius, c.start, c.end); break;
        case K::Close: cairo_close_path(cr_); break;
      }
    }
    if (d.kind == canvas::DrawCommand::Kind::FillPath) {
      set_color(cr_, d.color);
      cairo_fill(cr_);
    } else {
      const canvas::Stroke& s = d.stroke;
      set_color(cr_, s.color);
      // Given in the context's units, so a width of 2 at scale 1.5 is drawn 3 device pixels wide.
      cairo_set_line_width(cr_, s.width);
      cairo_set_line_cap(cr_, s.cap == canvas::LineCap::Butt    ? CAIRO_LINE_CAP_BUTT
                              : s.cap == canvas::LineCap::Round ? CAIRO_LINE_CAP_ROUND
                                                                : CAIRO_LINE_CAP_SQUARE);
      cairo_set_line_join(cr_, s.join == canvas::LineJoin::Miter   ? CAIRO_LINE_JOIN_MITER
                               : s.join == canvas::LineJoin::Round ? CAIRO_LINE_JOIN_ROUND
                                                                   : CAIRO_LINE_JOIN_BEVEL);
      cairo_stroke(cr_);
    }
  }
  cairo_restore(cr_);
}

void CairoRenderer::draw_page(uint64_t key, const std::shared_ptr<const PageRaster>& raster, const Rectangle& bounds) {
  if (!raster || !fits_surface(raster->width, raster->height) || !finite(bounds) ||
      raster->pixels.size() != static_cast<size_t>(raster->width) * raster->height * 4)
    return;  // pixels that do not fit the size, or a size cairo cannot hold, draw nothing
  const PageRaster& r = *raster;
  cache_.refresh_page(key, raster);
  // The checks above include those refresh_page makes, so the entry exists by now and this lookup
  // does not create an empty one.
  const CairoCache::Page& page = cache_.pages_[key];
  if (!page.surface || cairo_surface_status(page.surface) != CAIRO_STATUS_SUCCESS) return;
  // The page replaces what lies under it (the source operator), inside bounds
  // snapped to device pixels; at one raster pixel per device pixel it is copied
  // untransformed, so the text stays as sharp as it was rasterised.
  Rectangle box = snap(bounds);
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
  cairo_clip(cr_);
  // The box in device pixels, from which the ways to copy or sample the page are chosen. Position
  // and size are converted apart, as a distance must not take on the translation.
  double dx = box.x, dy = box.y, dw = box.width, dh = box.height;
  cairo_user_to_device(cr_, &dx, &dy);
  cairo_user_to_device_distance(cr_, &dw, &dh);
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  // Rotated, sheared or mirrored contexts cannot be handled by a plain offset in device pixels and
  // take the general path at the end.
  bool axis_aligned = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
  const long evenly = axis_aligned ? page_sampled_evenly(std::lround(dw), std::lround(dh), r.width, r.height) : 0;
  if (axis_aligned && page_copied_as_is(std::lround(dw), std::lround(dh), r.width, r.height)) {
    // Works directly in device pixels. The clip set above still holds, since cairo keeps it in
    // device space when the matrix changes.
    cairo_identity_matrix(cr_);
    cairo_set_source_surface(cr_, page.surface, std::round(dx), std::round(dy));
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
  } else if (evenly) {
    // At exactly 1/k, from the box's whole device pixel: the same under any clip.
    cairo_identity_matrix(cr_);
    // When this returns true the page is already drawn, and just the save has to be undone;
    // otherwise the bilinear scaling below does the same step.
    if (evenly == 2 && draw_page_halved(cr_, page.surface, std::lround(dx), std::lround(dy))) {
      cairo_restore(cr_);
      return;
    }
    cairo_translate(cr_, std::round(dx), std::round(dy));
    cairo_scale(cr_, 1.0 / double(evenly), 1.0 / double(evenly));
    cairo_set_source_surface(cr_, page.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
  } else {
    // Any other ratio: the raster is stretched to the snapped box, with cairo blending between
    // neighbouring pixels.
    cairo_translate(cr_, box.x, box.y);
    cairo_scale(cr_, box.width / static_cast<float>(r.width), box.height / static_cast<float>(r.height));
    cairo_set_source_surface(cr_, page.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);  // no fading at the edges
  }
  cairo_paint(cr_);
  cairo_restore(cr_);
}

// Narrows the present clip, as cairo intersects clips; a nested one cannot show more than its
// parent. The save is counted in `depth_`, so that pop_clip() or the destructor can undo it.
void CairoRenderer::push_clip(const Rectangle& b) {
  cairo_save(cr_);
  ++depth_;
  // A clip that is not a number shows nothing, as an empty one does.
  if (finite(b)) cairo_rectangle(cr_, b.x, b.y, b.width, b.height);
  else cairo_rectangle(cr_, 0, 0, 0, 0);
  cairo_clip(cr_);
}

void CairoRenderer::pop_clip() {
  // A pop without a push is ignored; otherwise it would undo the constructor's save and with it
  // the scale.
  if (depth_ == 0) return;
  cairo_restore(cr_);
  --depth_;
}

void CairoRenderer::push_translation(Vector v) {
  cairo_save(cr_);
  ++depth_;
  // The save is made even when the vector is unusable, so the matching pop still has its own level
  // to undo.
  if (finite(v.x) && finite(v.y)) cairo_translate(cr_, v.x, v.y);
}

// Clips and translations share one stack of saves, so a pop undoes the latest push of either kind;
// pops must come in reverse order of the pushes.
void CairoRenderer::pop_translation() { pop_clip(); }

Result<void> write_png(const Screenshot& shot, const std::filesystem::path& file) {
  if (shot.width == 0 || shot.height == 0 || shot.rgba.size() != static_cast<size_t>(shot.width) * shot.height * 4)
    return Error{"the screenshot's pixels do not match its size"};
  // If this surface could not be made, writing it reports the surface's error status, so the
  // failure reaches the caller through the check below.
  cairo_surface_t* s = rgba_surface(shot.width, shot.height, shot.rgba.data());
  cairo_status_t status = cairo_surface_write_to_png(s, file.c_str());
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS) return Error{file.string() + ": " + cairo_status_to_string(status)};
  return {};
}

Screenshot render_to_image(Runtime& runtime, CairoCache& cache, float device_scale) {
  Size logical = runtime.window_size();
  // A window of 800 by 600 at scale 1.5 gives 1200 by 900 pixels; a window without size still gets
  // one pixel, as a surface of size 0 has nothing to draw on.
  int w = std::max(1, static_cast<int>(std::lround(logical.width * device_scale)));
  int h = std::max(1, static_cast<int>(std::lround(logical.height * device_scale)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {  // beyond what cairo holds: an empty shot
    cairo_surface_destroy(surface);
    Screenshot empty;
    empty.scale = device_scale;
    return empty;
  }
  cairo_t* cr = cairo_create(surface);
  {
    // The inner block ends the renderer before cairo_destroy(), since its destructor still
    // restores the context.
    CairoRenderer renderer(cr, device_scale * runtime.interface_scale(), cache);
    runtime.draw(renderer);
  }
  // A shot counts as a frame for the cache: pages it did not draw are let go, even when the same
  // cache also serves other drawing.
  cache.end_frame();
  cairo_destroy(cr);
  Screenshot shot;
  shot.width = static_cast<uint32_t>(w);
  shot.height = static_cast<uint32_t>(h);
  shot.scale = device_scale;
  shot.rgba = surface_to_rgba(surface);
  cairo_surface_destroy(surface);
  return shot;
}

}  // namespace qirt::gui
