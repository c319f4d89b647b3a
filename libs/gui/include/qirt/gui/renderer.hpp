#pragma once
// What widgets draw with. The cairo renderer implements it; so could others.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qirt/gui/geometry.hpp"

namespace qirt::gui {

class Paragraph;

struct Quad {
  Rectangle bounds;
  Border border;
  Shadow shadow;
  bool operator==(const Quad&) const = default;
};

// Straight (not premultiplied) 8-bit RGBA pixels, rows packed.
struct Image {
  uint32_t width = 0, height = 0;
  std::shared_ptr<const std::vector<uint8_t>> pixels;
  uint64_t id = 0;  // identity for caches; made from the pixel buffer when 0
  static Image from_rgba(uint32_t w, uint32_t h, std::vector<uint8_t> rgba);
  bool operator==(const Image& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
};

// SVG document text; identity is its content hash.
struct SvgHandle {
  std::shared_ptr<const std::string> data;
  uint64_t id = 0;
  static SvgHandle from_text(std::string svg);
  bool operator==(const SvgHandle& o) const { return id == o.id; }
};

// Rows [first_row, end_row) of a page raster, redrawn at `version`. `exact`:
// the rows are those whose pixels changed, so a holder of the version before
// takes them as they are instead of comparing the band it drew.
struct BandUpdate {
  uint64_t version = 0;
  uint32_t first_row = 0, end_row = 0;
  bool exact = false;
  bool operator==(const BandUpdate&) const = default;
};

// How a page raster holds a pixel: straight RGBA bytes, or cairo's ARGB32
// (one native-endian word, premultiplied), which the cairo renderer draws
// from where it lies, holding the raster instead of a converted copy.
enum class RasterFormat : uint8_t { Rgba, CairoArgb32 };

// A shared raster of a page. Its owner may write rows of it where they lie, each
// listed in `updates` with a new `version`: the list holds the bands redrawn since
// `oldest_version` (oldest first), so a cache holding a version at or after that
// uploads only the bands that came later.
struct PageRaster {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // in `format`, rows from the top, packed
  RasterFormat format = RasterFormat::Rgba;
  std::vector<BandUpdate> updates;
  uint64_t version = 1;         // when the raster last changed; never 0
  uint64_t oldest_version = 1;  // the update list is complete from here on
};

namespace canvas {

enum class LineCap : uint8_t { Butt, Round, Square };
enum class LineJoin : uint8_t { Miter, Round, Bevel };

struct PathCommand {
  enum class Kind : uint8_t { MoveTo, LineTo, CurveTo, Arc, Close } kind = Kind::MoveTo;
  Point a, b, c;            // CurveTo: two control points and the end; Arc: a is the centre
  float radius = 0, start = 0, end = 0;  // Arc angles in radians
  bool operator==(const PathCommand&) const = default;
};

class Path {
 public:
  Path& move_to(Point p);
  Path& line_to(Point p);
  Path& curve_to(Point c1, Point c2, Point end);
  Path& arc(Point centre, float radius, float start, float end);
  Path& rectangle(Rectangle r);
  Path& rounded_rectangle(Rectangle r, float radius);
  Path& circle(Point centre, float radius);
  Path& close();
  const std::vector<PathCommand>& commands() const { return commands_; }
  bool operator==(const Path&) const = default;

 private:
  std::vector<PathCommand> commands_;
};

struct Stroke {
  Color color;
  float width = 1;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  bool operator==(const Stroke&) const = default;
};

struct DrawCommand {
  enum class Kind : uint8_t { FillRectangle, FillPath, StrokePath } kind = Kind::FillRectangle;
  Rectangle rectangle;
  Path path;
  Color color;
  Stroke stroke;
  bool blinks = false;  // drawn only while the renderer shows blinking marks
  bool operator==(const DrawCommand&) const = default;
};

// One frame of canvas geometry in the canvas's own coordinates.
class Frame {
 public:
  explicit Frame(Size size) : size_(size) {}
  Size size() const { return size_; }
  void fill_rectangle(Rectangle r, Color c);
  // A rectangle that blinks (a caret): it shows while the renderer shows
  // blinking marks, so a blink draws it again without building the frame anew.
  void fill_blinking(Rectangle r, Color c);
  void fill(Path p, Color c);
  void stroke(Path p, Stroke s);
  const std::vector<DrawCommand>& commands() const { return commands_; }

 private:
  Size size_;
  std::vector<DrawCommand> commands_;
};

}  // namespace canvas

class WidgetRenderer {
 public:
  virtual ~WidgetRenderer() = default;
  virtual void fill_quad(const Quad& quad, const Background& background) = 0;
  // Draws a paragraph with its top-left at `origin`, in `color` where spans set none.
  virtual void fill_paragraph(const Paragraph& paragraph, Point origin, Color color, const Rectangle& clip) = 0;
  virtual void draw_image(const Image& image, const Rectangle& bounds, float opacity = 1) = 0;
  virtual void draw_svg(const SvgHandle& svg, std::optional<Color> tint, const Rectangle& bounds) = 0;
  virtual void draw_frame(const canvas::Frame& frame, Point origin) = 0;
  virtual void draw_page(uint64_t key, const std::shared_ptr<const PageRaster>& raster, const Rectangle& bounds) = 0;
  virtual void push_clip(const Rectangle& bounds) = 0;
  virtual void pop_clip() = 0;
  virtual void push_translation(Vector v) = 0;
  virtual void pop_translation() = 0;
  // Device pixels per logical pixel (interface scale times the display's scale).
  virtual float scale_factor() const = 0;
  // A rectangle moved to whole device pixels: 1-px rules and carets stay sharp.
  Rectangle snap(const Rectangle& r) const;
  // A part of the frame whose drawing a renderer may keep from its last frame
  // (a lazy part of the view). `revision` changes whenever anything the part
  // draws may have changed. True: the renderer took the part's drawing from
  // its last frame, and the caller draws nothing; false: the caller draws the
  // part and then calls end_part.
  virtual bool begin_part(uint64_t part, uint64_t revision) { (void)part, (void)revision; return false; }
  virtual void end_part() {}
  // Whether this frame shows the marks that blink (canvas rectangles made with
  // `fill_blinking`); the runtime sets it from the program's blink phase.
  void show_blinking(bool on) { blinking_shown_ = on; }
  bool blinking_shown() const { return blinking_shown_; }

 private:
  bool blinking_shown_ = true;
};

}  // namespace qirt::gui
