#pragma once
// Typeset pages as pixels: the paper, the highlight rectangles of the page
// and the text of every placed item, drawn with cairo. A page can be drawn in
// horizontal strips, each exactly the same rows as the whole page at the same
// scale, so that only the bands whose content changed are drawn again.

#include "qirt/core/result.hpp"
#include "qirt/layout/locate.hpp"
#include "qirt/layout/page_model.hpp"
#include "qirt/render/cairo_fonts.hpp"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qirt {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Paper and ink of a dark or sepia appearance.
struct PageColours {
  Rgb paper;
  Rgb ink;
  bool operator==(const PageColours&) const = default;
};

// How an image holds a pixel: RGBA bytes, or cairo's ARGB32 (one
// native-endian word, premultiplied), which cairo and the window draw from
// as it is, with no converted copy of the image.
enum class PixelLayout : std::uint8_t { Rgba, CairoArgb32 };

// Opaque pixels, 8 bits per channel, rows from the top.
struct PageImage {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PixelLayout layout = PixelLayout::Rgba;
  bool operator==(const PageImage&) const = default;
};

// Made once and kept: its font faces carry over from one drawing to the next.
class Renderer {
 public:
  // As many workers as the process's pool has (workers::pool_size).
  Renderer();
  explicit Renderer(std::uint16_t worker_threads);

  void set_highlights(std::vector<HighlightRect> highlights) { highlights_ = std::move(highlights); }
  const std::vector<HighlightRect>& highlights() const { return highlights_; }

  std::uint16_t worker_threads() const { return worker_threads_; }

  // None: white paper and the text's own colours.
  std::optional<PageColours> page_colours;

  // The font faces of one drawing thread (0 the caller, 1 .. worker_threads
  // the pool's): each has faces of its own, since cairo serialises drawing
  // with one font across threads.
  cairo_fonts::FaceCache& faces(unsigned thread = 0) const {
    return *faces_[thread < faces_.size() ? thread : 0];
  }

 private:
  std::vector<std::shared_ptr<cairo_fonts::FaceCache>> faces_;
  std::vector<HighlightRect> highlights_;
  std::uint16_t worker_threads_ = 0;
};

}  // namespace qirt

namespace qirt::render {

// Largest image side in pixels.
inline constexpr std::uint32_t max_side = 65535;

// The highlight colour on a paper: dark olive on a dark paper (red + green +
// blue at most 383), light yellow otherwise.
Rgb highlight_colour(const std::optional<PageColours>& colours);

// Rows first .. end − 1 of one page at `scale` pixels per point (1 row when
// end ≤ first). A page index past the last page gives the paper and that
// page's highlights. An image that cannot be allocated is an error.
Result<PageImage> render_page_strip(const Renderer& renderer, const TypesetScript& ts,
                                    std::size_t page, float scale, std::uint32_t first_row,
                                    std::uint32_t end_row, PixelLayout layout = PixelLayout::Rgba);

// The whole page: rows 0 .. max(1, ⌈page height × scale⌉).
Result<PageImage> render_page(const Renderer& renderer, const TypesetScript& ts,
                              std::size_t page, float scale, PixelLayout layout = PixelLayout::Rgba);

// Where one line of a page can leave ink, in points from the page's top: its
// runs' fonts' bounding boxes moved by their glyphs' offsets, with room for a
// synthetic bold stroke and for a variable face's other instances. A row
// range of the page that none of a line's ink reaches is drawn the same
// without that line.
struct LineInk {
  std::size_t item = 0, line = 0;  // the page's display item and its layout's line
  double top = 0, bottom = 0;
  bool operator==(const LineInk&) const = default;
};

// Every laid-out line of a page, in item order and within an item in line
// order (the order they are drawn in); none for a page past the last.
std::vector<LineInk> page_line_ink(const Renderer& renderer, const TypesetScript& ts, std::size_t page);

// Draws lines first .. end − 1 of a layout through `transform` (layout
// coordinates to device space). With an ink colour, dark text (red, green
// and blue each below 64) takes the ink's colour and keeps its alpha.
void draw_layout_lines(cairo_t* cr, cairo_fonts::FaceCache& faces, const ShapedText& text,
                       std::size_t first_line, std::size_t end_line,
                       const cairo_matrix_t& transform, const std::optional<Rgb>& ink);

}  // namespace qirt::render
