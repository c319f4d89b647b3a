#include "qirt/gui/cairo/retained_frame.hpp"

#include <cairo.h>

#include <cmath>

#include "frame_damage.hpp"
#include "qirt/gui/runtime.hpp"

namespace qirt::gui {

RetainedFrame::RetainedFrame() : items_(std::make_unique<damage::Items>()) {}

RetainedFrame::~RetainedFrame() {
  if (surface_) cairo_surface_destroy(surface_);
}

void RetainedFrame::forget() {
  scale_ = 0;
  items_->items.clear(), items_->pages.clear();
}

void RetainedFrame::draw(int width, int height, float scale, CairoCache& cache,
                         const std::function<void(WidgetRenderer&)>& paint) {
  width = std::max(1, width), height = std::max(1, height);
  bool whole = !partial_ || !surface_ || width != width_ || height != height_ || scale != scale_;
  if (!surface_ || width != width_ || height != height_) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    width_ = width, height_ = height;
  }
  scale_ = scale;
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {  // beyond what cairo holds: nothing drawn
    forget();
    damage_.clear();
    return;
  }
  auto items = std::make_unique<damage::Items>();
  {
    damage::DamageRenderer probe(scale, items.get(), nullptr, nullptr, &cache);
    paint(probe);
  }
  const DeviceBox all{0, 0, width, height};
  damage_ = whole ? std::vector<DeviceBox>{all} : damage::changed_boxes(*items_, *items, all);
  items_ = std::move(items);

  cairo_t* cr = cairo_create(surface_);
  for (const DeviceBox& b : damage_) cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  cairo_clip(cr);
  // What lay there goes first, so the frame is the one drawn on a clear surface.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  {
    CairoRenderer renderer(cr, scale, cache);
    damage::DamageRenderer culled(scale, nullptr, &renderer, &damage_, &cache);
    paint(culled);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
}

void RetainedFrame::draw(Runtime& runtime, CairoCache& cache, float device_scale) {
  Size logical = runtime.window_size();
  int w = std::max(1, static_cast<int>(std::lround(logical.width * device_scale)));
  int h = std::max(1, static_cast<int>(std::lround(logical.height * device_scale)));
  draw(w, h, device_scale * runtime.interface_scale(), cache, [&](WidgetRenderer& r) { runtime.draw(r); });
}

Screenshot RetainedFrame::screenshot(float device_scale) const {
  Screenshot shot;
  shot.scale = device_scale;
  if (!surface_ || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return shot;
  shot.width = static_cast<uint32_t>(width_);
  shot.height = static_cast<uint32_t>(height_);
  shot.rgba = surface_to_rgba(surface_);
  return shot;
}

}  // namespace qirt::gui
