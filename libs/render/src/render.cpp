/*
 * Draws typeset pages by painting paper, then highlights, then each line's glyph runs. The strip,
 * in-place and whole-page calls all end in draw_page_rows, which splits the rows into tiles and
 * hands them to raster with one drawing function. Page coordinates are scaled and then moved up by
 * the first row, so a strip gets the rows the full page would have. With worker threads, the ink
 * extent of each line is worked out beforehand so that a tile can skip lines that do not reach it.
 * Each drawing thread takes its own font faces from the Renderer.
 */
#include "qirt/render/render.hpp"
#include "qirt/render/page_rows.hpp"

#include "tiles.hpp"

#include "qirt/core/workers.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace qirt {

Renderer::Renderer() : Renderer(workers::pool_size()) {}

// At most four workers, plus a set of faces for the caller: asking for 8 gives 4 workers and 5
// caches.
Renderer::Renderer(std::uint16_t worker_threads)
    : worker_threads_(std::min<std::uint16_t>(worker_threads, 4)) {
  for (unsigned t = 0; t <= worker_threads_; ++t)
    faces_.push_back(std::make_shared<cairo_fonts::FaceCache>());
}

}  // namespace qirt

namespace qirt::render {

Rgb highlight_colour(const std::optional<PageColours>& colours) {
  // The sum is taken in int, as three bytes can exceed 255. Paper (128, 128, 127) adds up to 383
  // and counts as dark; (128, 128, 128) does not.
  if (colours && int(colours->paper.r) + colours->paper.g + colours->paper.b <= 383)
    return {92, 77, 22};
  return {255, 236, 140};
}

namespace {

std::uint32_t saturating_pixels(double v) {
  // Written as a negation so that NaN also gives 0; converting it, or a value too large, to an
  // integer is undefined.
  if (!(v > 0)) return 0;
  if (v >= double(UINT32_MAX)) return UINT32_MAX;
  return std::uint32_t(v);
}

void set_rgb(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

}  // namespace

// Sets the matrix, colour and font afresh for each run, so runs do not depend on each other. A
// missing font loses its glyphs but not its underline.
void draw_layout_lines(cairo_t* cr, cairo_fonts::FaceCache& faces, const ShapedText& text,
                       std::size_t first_line, std::size_t end_line,
                       const cairo_matrix_t& transform, const std::optional<Rgb>& ink) {
  // A transform that flattens everything (a scale of 0, or not a number)
  // draws nothing; cairo would refuse it and spoil the whole image.
  for (double v : {transform.xx, transform.yx, transform.xy, transform.yy, transform.x0,
                   transform.y0})
    if (!std::isfinite(v)) return;
  cairo_matrix_t inverse = transform;
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return;
  const std::size_t end = std::min(end_line, text.line_count());
  for (std::size_t k = first_line; k < end; ++k) {
    for (const GlyphRun& run : text.line(k).runs) {
      // Replaces the matrix instead of adding to it, so a slant from the run before does not carry
      // over.
      cairo_set_matrix(cr, &transform);
      if (run.synthesis.skew) {
        const cairo_matrix_t shear = cairo_fonts::synthetic_slant(run.baseline);
        cairo_transform(cr, &shear);
      }
      Rgba colour = run.colour;
      // All three channels must be dark: (60, 60, 60) takes the ink's colour, while (70, 0, 0)
      // stays red.
      if (ink && colour.r < 64 && colour.g < 64 && colour.b < 64)
        colour.r = ink->r, colour.g = ink->g, colour.b = ink->b;
      cairo_set_source_rgba(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0,
                            colour.a / 255.0);

      const cairo_fonts::Face* face = faces.face_for(run);
      const auto glyphs = cairo_fonts::glyphs_of(run);
      if (face && !glyphs.empty() && run.font_size > 0) {
        cairo_set_font_face(cr, face->face);
        cairo_set_font_size(cr, run.font_size);
        cairo_font_options_t* options = cairo_fonts::options_for(run);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
        cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
        if (typeset::run_is_bold(run)) {
          // Synthetic bold strokes the outlines over the filled glyphs. Half the stroke falls
          // outside: at size 20 it is 0.6 wide and adds 0.3 on each side. The path is cleared
          // first so that nothing else is stroked with it.
          cairo_new_path(cr);
          cairo_glyph_path(cr, glyphs.data(), int(glyphs.size()));
          cairo_set_line_width(cr, 0.03 * run.font_size);
          cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
          cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
          cairo_stroke(cr);
        }
      }

      // Drops the slant again, so the underline stays an upright rectangle under slanted text.
      cairo_set_matrix(cr, &transform);
      if (run.underline) {
        const auto underline = cairo_fonts::underline_of(face, run.font_size);
        // The offset is positive upwards while y grows downwards: baseline 100 with offset −2 puts
        // the top of the line at 102.
        cairo_rectangle(cr, run.x, run.baseline - underline.offset, run.advance,
                        underline.thickness);
        cairo_fill(cr);
      }
    }
  }
  // The caller's next drawing must not inherit the layout's transform.
  cairo_identity_matrix(cr);
}

std::vector<LineInk> page_line_ink(const Renderer& renderer, const TypesetScript& ts, std::size_t page) {
  std::vector<LineInk> out;
  if (page >= ts.pages.size()) return out;
  for (std::size_t i = 0; i < ts.pages[page].items.size(); ++i) {
    const DisplayItem& item = ts.pages[page].items[i];
    // An item without a layout draws nothing. Leaving it out here also lets draw_page_rows use the
    // layouts of the listed lines without testing them again.
    if (item.layout >= ts.layouts.size() || !ts.layouts[item.layout]) continue;
    const ShapedText& text = *ts.layouts[item.layout];
    const std::size_t end = std::min<std::size_t>(item.end_line, text.line_count());
    for (std::size_t k = item.first_line; k < end; ++k) {
      const LineBox& line = text.line(k);
      // Starting from the line's own box gives a line without runs an extent too.
      double ink_from = line.top, ink_to = line.bottom;
      for (const GlyphRun& run : line.runs) {
        const cairo_fonts::Face* face = renderer.faces(0).face_for(run);
        double shift = 0;
        for (const Glyph& g : run.glyphs) shift = std::max(shift, double(std::abs(g.y_offset)));
        const double size = run.font_size, room = 0.5 * size + shift + 1;
        // Without a face, two ems either way are assumed. At size 10 and baseline 100, with ink
        // from 0.9 to −0.2 em and no glyph offsets, the room is 6 and the ink spans 85 to 108.
        const double ink_top = face ? face->ink_top : 2.0, ink_bottom = face ? face->ink_bottom : -2.0;
        ink_from = std::min(ink_from, run.baseline - ink_top * size - room);
        ink_to = std::max(ink_to, run.baseline - ink_bottom * size + room);
      }
      out.push_back({i, k, item.y + ink_from, item.y + ink_to});
    }
  }
  return out;
}

namespace {

// At least one pixel, so a zero or invalid scale still gives an image that can be allocated.
std::uint32_t page_width_pixels(const TypesetScript& ts, float scale) {
  return std::clamp<std::uint32_t>(saturating_pixels(std::ceil(double(ts.page_width) * scale)), 1,
                                   max_side);
}

// Rows first_row .. first_row + height − 1 of the page, `width` pixels wide,
// into `pixels` (those rows only, packed): the paper is painted over
// whatever the bytes held, so they need no clearing first.
Status draw_page_rows(const Renderer& renderer, const TypesetScript& ts, std::size_t page,
                      float scale, std::uint32_t first_row, std::uint32_t width,
                      std::uint32_t height, std::span<std::uint8_t> pixels, PixelLayout layout) {
  const Rgb paper = renderer.page_colours ? renderer.page_colours->paper : Rgb{255, 255, 255};
  const Rgb highlight = highlight_colour(renderer.page_colours);
  const std::optional<Rgb> ink =
      renderer.page_colours ? std::optional<Rgb>(renderer.page_colours->ink) : std::nullopt;
  const double s = scale, top = first_row;

  // Where each placed line can leave ink, in rows of this strip, so that a
  // tile draws only the lines that reach it.
  struct LineRows {
    std::size_t item = 0, line = 0;
    double top = 0, bottom = 0;
  };
  std::vector<LineRows> line_rows;
  // Without workers every line is simply drawn. With them, the extents are found once on the
  // calling thread, through its own faces, before any tile is drawn.
  const bool cull = page < ts.pages.size() && renderer.worker_threads() > 0;
  if (cull)
    for (const LineInk& reach : page_line_ink(renderer, ts, page))
      line_rows.push_back({reach.item, reach.line, reach.top * s - first_row, reach.bottom * s - first_row});

  // Run for each tile, possibly on several threads at once. It only reads what it captures and
  // takes the font faces of the thread it is given.
  auto draw = [&](cairo_t* cr, const raster::Tile& tile, unsigned thread) {
    // The paper replaces what the rows held, as it covers a cleared image.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    set_rgb(cr, paper);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    // Back to blending, so that smoothed glyph edges and translucent text mix with the paper
    // instead of replacing it.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

    set_rgb(cr, highlight);
    for (const HighlightRect& h : renderer.highlights()) {
      if (h.page != page) continue;
      const double x0 = h.x0 * s, y0 = h.y0 * s - top, x1 = h.x1 * s, y1 = h.y1 * s - top;
      cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
      cairo_fill(cr);
    }

    if (page >= ts.pages.size()) return;
    auto draw_lines = [&](const DisplayItem& item, std::size_t from, std::size_t to) {
      cairo_matrix_t transform;
      // An item at y 50 with scale 2 and first row 30 starts at row 70 of the strip.
      cairo_matrix_init(&transform, s, 0, 0, s, item.x * s, item.y * s - top);
      draw_layout_lines(cr, renderer.faces(thread), *ts.layouts[item.layout], from, to, transform, ink);
    };
    if (!cull) {
      for (const DisplayItem& item : ts.pages[page].items) {
        if (item.layout >= ts.layouts.size() || !ts.layouts[item.layout]) continue;
        draw_lines(item, item.first_line, item.end_line);
      }
      return;
    }
    // In item order, and within an item in line order, as without culling.
    const double rows_from = tile.y, rows_to = double(tile.y) + tile.height;
    for (const LineRows& rows : line_rows) {
      // A line that merely touches the tile is drawn as well; the tile's bounds cut off what lies
      // outside.
      if (rows.bottom < rows_from || rows.top > rows_to) continue;
      draw_lines(ts.pages[page].items[rows.item], rows.line, rows.line + 1);
    }
  };

  // A line's ink reaches some 60 rows at the window's scale, and a tile draws
  // every line that reaches it: the few rows of a keystroke's line cut among
  // the workers would draw the same lines on each, and wait for them too.
  constexpr std::uint32_t min_tile_rows = 384;
  const auto tiles = raster::tiles_for(width, height, renderer.worker_threads(), min_tile_rows);
  // For cairo's layout the pixels stay as cairo draws them; RGBA counts as opaque because the
  // paper covers every pixel.
  const raster::Alpha alpha = layout == PixelLayout::CairoArgb32 ? raster::Alpha::Cairo : raster::Alpha::Opaque;
  return raster::draw_into(pixels, width, height, tiles, alpha, renderer.worker_threads(), draw);
}

}  // namespace

Result<PageImage> render_page_strip(const Renderer& renderer, const TypesetScript& ts,
                                    std::size_t page, float scale, std::uint32_t first_row,
                                    std::uint32_t end_row, PixelLayout layout) {
  const std::uint32_t width = page_width_pixels(ts, scale);
  const std::uint32_t height =
      std::clamp<std::uint32_t>(end_row > first_row ? end_row - first_row : 1, 1, max_side);
  auto pixels = raster::allocate_image(width, height);
  if (!pixels.ok()) return pixels.error();
  if (auto drawn = draw_page_rows(renderer, ts, page, scale, first_row, width, height, *pixels, layout);
      !drawn.ok())
    return drawn.error();
  return PageImage{std::move(pixels).value(), width, height, layout};
}

Status render_page_rows_into(const Renderer& renderer, const TypesetScript& ts, std::size_t page,
                             float scale, std::uint32_t first_row, std::uint32_t end_row,
                             std::span<std::uint8_t> image, std::uint32_t image_width,
                             PixelLayout layout) {
  // The width is tested for zero before the division. Dividing the size, not multiplying the rows,
  // avoids overflow: 40000 bytes at width 100 hold 100 rows, so an end row of 101 is refused.
  const std::size_t row_bytes = std::size_t(image_width) * 4;
  if (image_width == 0 || end_row <= first_row || image.size() / row_bytes < end_row)
    return make_error("rows " + std::to_string(first_row) + " to " + std::to_string(end_row) +
                      " lie outside the page image");
  // The width comes from the image and not from the page and scale, so the caller must pass the
  // scale the image was drawn at for the rows to match.
  return draw_page_rows(renderer, ts, page, scale, first_row, image_width, end_row - first_row,
                        image.subspan(first_row * row_bytes, (end_row - first_row) * row_bytes), layout);
}

Status render_page_rows_to(const Renderer& renderer, const TypesetScript& ts, std::size_t page, float scale,
                           std::uint32_t first_row, std::uint32_t end_row, std::span<std::uint8_t> rows,
                           std::uint32_t image_width, PixelLayout layout) {
  const std::size_t row_bytes = std::size_t(image_width) * 4;
  // Only the number of rows must fit, not their position: rows 300 to 320 need room for 20.
  if (image_width == 0 || end_row <= first_row || rows.size() / row_bytes < end_row - first_row)
    return make_error("rows " + std::to_string(first_row) + " to " + std::to_string(end_row) +
                      " do not fit the strip given");
  return draw_page_rows(renderer, ts, page, scale, first_row, image_width, end_row - first_row,
                        rows.first((end_row - first_row) * row_bytes), layout);
}

Result<PageImage> render_page(const Renderer& renderer, const TypesetScript& ts, std::size_t page,
                              float scale, PixelLayout layout) {
  // A part row at the bottom counts as a whole one: 100.5 points at scale 1 give 101 rows. The
  // strip call then limits the height to max_side.
  const double rows = std::ceil(double(ts.page_height) * scale);
  const std::uint32_t end = std::max<std::uint32_t>(1, saturating_pixels(rows));
  return render_page_strip(renderer, ts, page, scale, 0, end, layout);
}

}  // namespace qirt::render
