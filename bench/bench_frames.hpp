#pragma once
// Frames as the window draws them, for the benchmarks that run a program in
// the headless host.

#include <cairo.h>

#include <string>

#include "qirt/gui/cairo/cairo_renderer.hpp"
#include "qirt/gui/cairo/retained_frame.hpp"
#include "qirt/gui/headless.hpp"

namespace qirt::bench {

// The frame the window would draw after the event: the redraw pass and the
// drawing into the window's kept frame of its device size, where only what
// changed since the last frame is drawn again (no screenshot copy).
class Frames {
 public:
  Frames(gui::Size window, float scale) : window_(window), scale_(scale) {}
  void draw(gui::Headless& h) {
    h.runtime().redraw(h.now());
    frame_.draw(static_cast<int>(window_.width * scale_), static_cast<int>(window_.height * scale_),
                scale_ * h.runtime().interface_scale(), cache_, [&](gui::WidgetRenderer& r) { h.runtime().draw(r); });
    cache_.end_frame();
  }
  gui::RetainedFrame& frame() { return frame_; }

 private:
  gui::Size window_;
  float scale_;
  gui::CairoCache cache_;
  gui::RetainedFrame frame_;
};

inline gui::Event key(const std::string& t) {
  return gui::KeyPressed{gui::Key::character(t), std::nullopt, {}, t, false};
}
inline gui::Event backspace() {
  return gui::KeyPressed{gui::Key::named(gui::NamedKey::Backspace), std::nullopt, {}, std::nullopt, false};
}

}  // namespace qirt::bench
