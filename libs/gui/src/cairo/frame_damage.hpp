#pragma once
// What a frame draws, as a list of items: where each drawing lands in device
// pixels and a signature of everything that decides its pixels. Two frames'
// lists give the rectangles whose pixels can differ; a renderer that passes on
// only the drawing touching those rectangles redraws them.

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "qirt/gui/cairo/retained_frame.hpp"
#include "qirt/gui/renderer.hpp"

namespace qirt::gui::damage {

// A page raster's part of an item: which raster it shows and how its rows map
// to device rows, so a new version of it damages only the bands redrawn.
struct PageItem {
  uint64_t version = 0, oldest_version = 0;
  uint32_t height = 0;
  double top = 0, rows_to_device = 1;  // device y of row 0, device rows per raster row
  bool copied = false;                 // pixel for pixel, not sampled
  std::vector<BandUpdate> updates;
  // What the page's surface held before this frame brought it up to date, and
  // the rows whose pixels that changed.
  uint64_t held = 0;
  std::vector<std::pair<uint32_t, uint32_t>> changed_rows;
};

struct Item {
  uint64_t key = 0;        // everything but a page raster's version
  uint64_t signature = 0;  // everything
  DeviceBox box;           // inside the clip in force
  // Drawn the same only when drawn whole: a scaled image steps its sampling
  // across from where the drawing starts, and so does a gradient.
  bool whole = false;
  int page = -1;           // index into Items::pages, or -1
};


// The drawing calls of one frame, kept while the damage is worked out and then
// passed on where they touch it. They hold what they draw (a paragraph's Pango
// layout by a reference of their own), and are dropped once the frame is drawn.
namespace op {
struct Quad { gui::Quad quad; Background background; };
struct Text {
  Text(PangoLayout* layout, Point origin, Color color, Rectangle clip);
  Text(Text&& o) noexcept;
  Text& operator=(Text&&) = delete;
  ~Text();
  PangoLayout* layout;
  Point origin;
  Color color;
  Rectangle clip;
};
struct Picture { Image image; Rectangle bounds; float opacity; };
struct Icon { SvgHandle svg; std::optional<Color> tint; Rectangle bounds; };
struct Shapes { canvas::Frame frame; Point origin; };
struct Page { uint64_t key; std::shared_ptr<const PageRaster> raster; Rectangle bounds; };
struct Clip { Rectangle bounds; };
struct Translation { Vector by; };
struct Pop {};
}  // namespace op

struct Op {
  std::variant<op::Quad, op::Text, op::Picture, op::Icon, op::Shapes, op::Page, op::Clip, op::Translation, op::Pop> call;
  DeviceBox box;  // where a drawing lands
};

// An item that holds marks that blink: where they land, and the item's
// signature with them shown and hidden, so a blink alone needs no new list.
struct Blink {
  size_t item = 0;
  DeviceBox box;
  uint64_t shown = 0, hidden = 0;
};

// A part of the frame listed under one drawing state, with its revision and
// its share [begin, end) of each list, so that the next frame can take it
// over while the part and the state stay the same.
struct Part {
  uint64_t id = 0, revision = 0;
  uint64_t state = 0;  // the drawing state's hash at the part's start
  double dx = 0, dy = 0;
  uint32_t depth = 0;  // how many parts hold it
  uint32_t items = 0, items_end = 0, pages = 0, pages_end = 0, blinks = 0, blinks_end = 0, ops = 0, ops_end = 0;
};

// One frame's items, and the drawing calls they came from while kept.
struct Items {
  std::vector<Item> items;
  std::vector<PageItem> pages;
  std::vector<Blink> blinks;
  std::vector<Op> ops;
  // In the order the parts ended: a part's own parts come just before it.
  std::vector<Part> parts;
};

// Passes on the drawing that touches one of `damage`'s boxes; clips and
// translations always, so each drawing keeps the state it was made under.
// Gives how many drawings passed.
size_t replay(const std::vector<Op>& ops, CairoRenderer& target, const std::vector<DeviceBox>& damage, CairoCache& cache);

// The rectangles whose pixels can differ between a frame drawn from `before`
// and one drawn from `after`, merged and kept inside `surface`. Each item of
// the other frame or changed counts where it lands; a different order of the
// items both hold damages the whole surface. An item of `after` that must be
// drawn whole is, where the damage touches it.
std::vector<DeviceBox> changed_boxes(const Items& before, const Items& after, DeviceBox surface);
// `boxes` as damage to draw `after` into: kept inside `surface`, merged, grown
// over the items that must be drawn whole, and one box where they are many.
std::vector<DeviceBox> settled(std::vector<DeviceBox> boxes, const Items& after, DeviceBox surface);

// Records items (target null) and, given `ops`, the calls; or passes on to `target` only the drawing that
// touches one of `damage`'s boxes. Clips and translations always pass, so the
// target's state stays the one the drawing was made under. Recording brings
// the pages' surfaces in `cache` up to date, which tells the rows that changed.
class DamageRenderer final : public WidgetRenderer {
 public:
  DamageRenderer(float scale, Items* record, WidgetRenderer* target, const std::vector<DeviceBox>* damage,
                 CairoCache* cache, std::vector<Op>* ops = nullptr);

  void fill_quad(const Quad& quad, const Background& background) override;
  void fill_paragraph(const Paragraph& paragraph, Point origin, Color color, const Rectangle& clip) override;
  void draw_image(const Image& image, const Rectangle& bounds, float opacity = 1) override;
  void draw_svg(const SvgHandle& svg, std::optional<Color> tint, const Rectangle& bounds) override;
  void draw_frame(const canvas::Frame& frame, Point origin) override;
  void draw_page(uint64_t key, const std::shared_ptr<const PageRaster>& raster, const Rectangle& bounds) override;
  void push_clip(const Rectangle& bounds) override;
  void pop_clip() override;
  void push_translation(Vector v) override;
  void pop_translation() override;
  float scale_factor() const override { return scale_; }
  bool begin_part(uint64_t part, uint64_t revision) override;
  void end_part() override;

  // While recording: parts of `before` (the last frame's items) that stand
  // unchanged are moved over from it instead of listed again.
  void take_parts_from(Items* before);
  // The drawing calls taken over from the last frame.
  size_t ops_taken() const { return ops_taken_; }

 private:
  struct State {
    uint64_t hash = 0;
    double dx = 0, dy = 0;                  // device offset of the logical origin
    double x0 = -1e30, y0 = -1e30, x1 = 1e30, y1 = 1e30;  // clip, device
  };
  // The box in device pixels of a logical rectangle under the current state,
  // widened by `margin` device pixels and cut to the clip.
  DeviceBox device_box(double x0, double y0, double x1, double y1, double margin) const;
  // Records the item or tells whether the drawing passes.
  bool take(uint64_t key, uint64_t signature, DeviceBox box, bool whole, int page = -1);

  float scale_;
  Items* record_;
  WidgetRenderer* target_;
  const std::vector<DeviceBox>* damage_;
  CairoCache* cache_;
  std::vector<Op>* ops_;
  std::vector<State> states_;
  Items* before_ = nullptr;
  // The last frame's parts by id, and whether one was taken already.
  std::vector<std::pair<uint64_t, uint32_t>> before_parts_;
  std::vector<bool> taken_;
  // Parts begun and not yet ended, outermost first, with the depth of states at their start.
  std::vector<std::pair<Part, size_t>> open_;
  void take_part(uint32_t index);
  size_t ops_taken_ = 0;
};

}  // namespace qirt::gui::damage
