/*
 * Keeps the last drawn frame in an ARGB32 image surface and repaints just the device boxes where
 * the next one differs. A draw lists the new frame's operations, compares that list with the kept
 * one and replays it inside the boxes that changed. The kept list also lets a blink be shown
 * without painting the widgets again. Surface, list, scale and blink state must describe the same
 * frame, so they are updated together.
 */
#include "qirt/gui/cairo/retained_frame.hpp"

#include <cairo.h>

#include <cmath>

#include "frame_damage.hpp"
#include "qirt/gui/runtime.hpp"

namespace qirt::gui {

// The list is there from the start, so forget() and the first comparison need no null check.
RetainedFrame::RetainedFrame() : items_(std::make_unique<damage::Items>()) {}

RetainedFrame::~RetainedFrame() {
  if (surface_) cairo_surface_destroy(surface_);
}

void RetainedFrame::forget() {
  // Scale 0 stands for no usable frame: the next draw at a real scale sees a change and repaints
  // whole, and blink() declines.
  scale_ = 0;
  *items_ = damage::Items{};
}

void RetainedFrame::draw(int width, int height, float scale, CairoCache& cache,
                         const std::function<void(WidgetRenderer&)>& paint) {
  width = std::max(1, width), height = std::max(1, height);
  // Has to be worked out before the size and scale fields below take their new values.
  bool whole = !partial_ || !surface_ || width != width_ || height != height_ || scale != scale_;
  if (!surface_ || width != width_ || height != height_) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    width_ = width, height_ = height;
  }
  // Saved because the old list may lend its parts only to a frame at the same scale, and scale_ is
  // overwritten next.
  const float drawn_scale = scale_;
  scale_ = scale;
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {  // beyond what cairo holds: nothing drawn
    forget();
    damage_.clear();
    return;
  }
  // One pass lists the frame's drawing; it is passed on where the damage is,
  // and kept for a blink to draw again.
  auto items = std::make_unique<damage::Items>();
  {
    damage::DamageRenderer listing(scale, items.get(), nullptr, nullptr, &cache, &items->ops);
    // Kept parts come over from a frame drawn at this scale, whole or not.
    if (keep_parts_ && drawn_scale == scale) listing.take_parts_from(items_.get());
    paint(listing);
    blinking_shown_ = listing.blinking_shown();
    // With 50 operations of which 30 were taken over, the counts begin 20 and 30; paint_damage()
    // sets drawn and pixels.
    counts_ = Counts{items->ops.size() - listing.ops_taken(), listing.ops_taken(), 0, 0};
  }
  const DeviceBox all{0, 0, width, height};
  // The comparison needs the old list, so it comes before the new one replaces it.
  damage_ = whole ? std::vector<DeviceBox>{all} : damage::changed_boxes(*items_, *items, all);
  items_ = std::move(items);
  paint_damage(cache);
}

// Answers false only when there is no frame to blink on; true also covers a blink state that is
// already on the surface.
bool RetainedFrame::blink(bool shown, CairoCache& cache) {
  if (!surface_ || scale_ == 0) return false;
  damage_.clear();
  counts_ = Counts{};
  if (shown != blinking_shown_) {
    blinking_shown_ = shown;
    std::vector<DeviceBox> marks;
    for (const damage::Blink& b : items_->blinks) {
      // The kept signature follows the surface, so the next draw() compares with what is shown
      // now.
      items_->items[b.item].signature = shown ? b.shown : b.hidden;
      marks.push_back(b.box);
    }
    damage_ = damage::settled(std::move(marks), *items_, DeviceBox{0, 0, width_, height_});
  }
  if (!damage_.empty()) {
    paint_damage(cache);
    return true;
  }
  // The pages on screen keep their surfaces, as a frame that draws them would.
  for (const damage::Op& o : items_->ops)
    if (const auto* page = std::get_if<damage::op::Page>(&o.call)) cache.keep_page(page->key);
  return true;
}

void RetainedFrame::draw(int width, int height, float scale, CairoCache& cache, Runtime& runtime) {
  const bool same = surface_ && partial_ && width == width_ && height == height_ && scale == scale_;
  // blink() repaints at the stored size and scale, hence the test of `same` first. It comes last
  // because it already changes the surface; a false from it leads to a full listing.
  if (!(same && runtime.only_blink_changed() && blink(runtime.blinking_shown(), cache)))
    draw(width, height, scale, cache, [&](WidgetRenderer& r) { runtime.draw(r); });
  runtime.frame_drawn();
}

void RetainedFrame::paint_damage(CairoCache& cache) {
  cairo_t* cr = cairo_create(surface_);
  // All boxes form one path, so clearing and replaying are both held to their union. With no boxes
  // the path is empty and the clip lets nothing through.
  for (const DeviceBox& b : damage_) cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  cairo_clip(cr);
  // What lay there goes first, so the frame is the one drawn on a clear surface.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  {
    CairoRenderer renderer(cr, scale_, cache);
    renderer.show_blinking(blinking_shown_);
    counts_.drawn = damage::replay(items_->ops, renderer, damage_, cache);
  }
  counts_.pixels = 0;
  for (const DeviceBox& b : damage_) counts_.pixels += b.area();
  cairo_destroy(cr);
  // Finishes pending drawing, so the surface's pixels can be read directly afterwards.
  cairo_surface_flush(surface_);
}

void RetainedFrame::draw(Runtime& runtime, CairoCache& cache, float device_scale) {
  Size logical = runtime.window_size();
  // Rounds to the nearest pixel: 801 logical units at 1.5 make 1201.5, so 1202 pixels.
  int w = std::max(1, static_cast<int>(std::lround(logical.width * device_scale)));
  int h = std::max(1, static_cast<int>(std::lround(logical.height * device_scale)));
  // The interface scale enlarges the drawing but not the surface, whose size is already settled.
  draw(w, h, device_scale * runtime.interface_scale(), cache, runtime);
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
