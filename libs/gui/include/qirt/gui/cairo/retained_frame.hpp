#pragma once
// A window's last drawn frame, kept from frame to frame so that the next one
// draws again only the rectangles whose drawing changed. The frame comes out
// the same to the bit as one drawn whole on a clear surface.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "qirt/gui/cairo/cairo_renderer.hpp"

namespace qirt::gui {

// A rectangle of device pixels, [x0, x1) × [y0, y1).
struct DeviceBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const DeviceBox&) const = default;
  bool is_empty() const { return x1 <= x0 || y1 <= y0; }
  int64_t area() const { return is_empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
  bool intersects(const DeviceBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  DeviceBox intersection(const DeviceBox& o) const;
  DeviceBox union_with(const DeviceBox& o) const;
};

namespace damage {
struct Items;
}

class RetainedFrame {
 public:
  RetainedFrame();
  ~RetainedFrame();
  RetainedFrame(const RetainedFrame&) = delete;
  RetainedFrame& operator=(const RetainedFrame&) = delete;

  // Draws the frame `paint` makes into the kept surface of `width` × `height`
  // device pixels, `scale` device pixels to the logical pixel. The first frame,
  // and a frame of another size or scale, is drawn whole.
  void draw(int width, int height, float scale, CairoCache& cache,
            const std::function<void(WidgetRenderer&)>& paint);
  // The runtime's frame: when nothing but its blink phase changed since the
  // frame kept here, only the blinking marks are drawn again (shown or hidden).
  void draw(int width, int height, float scale, CairoCache& cache, Runtime& runtime);
  // The runtime's frame at `device_scale`, the size of its window.
  void draw(Runtime& runtime, CairoCache& cache, float device_scale);
  // The kept frame with its blinking marks shown or hidden: only where they
  // lie is drawn again. False when no frame is kept to draw them into.
  bool blink(bool shown, CairoCache& cache);
  // The kept frame: ARGB32, premultiplied; null before the first draw.
  cairo_surface_t* surface() const { return surface_; }
  // The device rectangles the last draw drew again.
  const std::vector<DeviceBox>& last_damage() const { return damage_; }
  // What the last draw did: drawing calls listed anew and taken over from the
  // frame before, calls drawn again, and device pixels drawn again.
  struct Counts {
    size_t listed = 0, taken = 0, drawn = 0;
    int64_t pixels = 0;
    bool operator==(const Counts&) const = default;
  };
  const Counts& last_counts() const { return counts_; }
  // Off: every frame is drawn whole (for comparing the two).
  void set_partial(bool on) { partial_ = on; }
  // Off: every frame lists all its drawing again, none taken over from the last.
  void set_keep_parts(bool on) { keep_parts_ = on; }
  // The next frame is drawn whole.
  void forget();
  // Straight RGBA pixels of the kept frame.
  Screenshot screenshot(float device_scale) const;

 private:
  cairo_surface_t* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  float scale_ = 0;
  bool partial_ = true;
  bool keep_parts_ = true;
  Counts counts_;
  // Clears the damage and draws the kept frame's drawing there again.
  void paint_damage(CairoCache& cache);

  std::unique_ptr<damage::Items> items_;
  std::vector<DeviceBox> damage_;
  bool blinking_shown_ = true;
};

}  // namespace qirt::gui
