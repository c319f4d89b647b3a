#pragma once
// Frames as the window draws them, for the benchmarks that run a program in
// the headless host.

#include <cairo.h>

#include <string>

#include "qirt/gui/cairo/cairo_renderer.hpp"
#include "qirt/gui/headless.hpp"

namespace qirt::bench {

// The frame the window would draw after the event: the redraw pass and the
// drawing into a surface of the window's device size (no screenshot copy).
class Frames {
 public:
  Frames(gui::Size window, float scale)
      : scale_(scale),
        surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(window.width * scale),
                                            static_cast<int>(window.height * scale))) {}
  ~Frames() { cairo_surface_destroy(surface_); }
  Frames(const Frames&) = delete;
  Frames& operator=(const Frames&) = delete;
  void draw(gui::Headless& h) {
    h.runtime().redraw(h.now());
    cairo_t* cr = cairo_create(surface_);
    {
      gui::CairoRenderer r(cr, scale_ * h.runtime().interface_scale(), cache_);
      h.runtime().draw(r);
    }
    cache_.end_frame();
    cairo_destroy(cr);
  }

 private:
  float scale_;
  cairo_surface_t* surface_;
  gui::CairoCache cache_;
};

inline gui::Event key(const std::string& t) {
  return gui::KeyPressed{gui::Key::character(t), std::nullopt, {}, t, false};
}
inline gui::Event backspace() {
  return gui::KeyPressed{gui::Key::named(gui::NamedKey::Backspace), std::nullopt, {}, std::nullopt, false};
}

}  // namespace qirt::bench
