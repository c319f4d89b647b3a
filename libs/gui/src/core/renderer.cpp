/*
 * Provides the plain data that drawing works with: image and SVG handles, rectangles snapped to
 * device pixels, and canvas paths and frames. Paths and frames only append commands to a list, in
 * call order, for a renderer to carry out later; nothing is drawn here.
 */
#include "qirt/gui/renderer.hpp"

#include <cmath>
#include <functional>
#include <numbers>

namespace qirt::gui {

Image Image::from_rgba(uint32_t w, uint32_t h, std::vector<uint8_t> rgba) {
  Image img;
  img.width = w;
  img.height = h;
  // The cast comes before the product so that it is worked out in size_t: in 32 bits, 65536 by
  // 65536 would wrap to 0.
  if (rgba.size() != static_cast<size_t>(w) * h * 4) {
    img.width = img.height = 0;  // pixels that do not match the size draw nothing
    rgba.clear();
  }
  auto p = std::make_shared<const std::vector<uint8_t>>(std::move(rgba));
  // The id is the address of the pixel buffer, so copies of an image share it, while two images
  // built from equal pixels differ. It is unique only among buffers alive at the same time.
  img.id = reinterpret_cast<uintptr_t>(p.get());
  img.pixels = std::move(p);
  return img;
}

SvgHandle SvgHandle::from_text(std::string svg) {
  SvgHandle h;
  // Hashed before the text is moved away. Equal texts give equal ids, unlike images.
  h.id = std::hash<std::string>{}(svg);
  h.data = std::make_shared<const std::string>(std::move(svg));
  return h;
}

Rectangle WidgetRenderer::snap(const Rectangle& r) const {
  float s = scale_factor();
  if (s <= 0) return r;
  // Rounds in device pixels and converts back: at scale 2, x 10.3 becomes 21 / 2 = 10.5.
  float x = std::round(r.x * s) / s, y = std::round(r.y * s) / s;
  // A side never falls below one device pixel, so thin lines stay visible: at scale 2, a width of
  // 0.1 becomes 0.5.
  float w = std::max(1.f, std::round(r.width * s)) / s, h = std::max(1.f, std::round(r.height * s)) / s;
  return {x, y, w, h};
}

namespace canvas {

Path& Path::move_to(Point p) { commands_.push_back({PathCommand::Kind::MoveTo, p, {}, {}, 0, 0, 0}); return *this; }
Path& Path::line_to(Point p) { commands_.push_back({PathCommand::Kind::LineTo, p, {}, {}, 0, 0, 0}); return *this; }
Path& Path::curve_to(Point c1, Point c2, Point end) {
  commands_.push_back({PathCommand::Kind::CurveTo, c1, c2, end, 0, 0, 0});
  return *this;
}
Path& Path::arc(Point centre, float radius, float start, float end) {
  commands_.push_back({PathCommand::Kind::Arc, centre, {}, {}, radius, start, end});
  return *this;
}
Path& Path::close() { commands_.push_back({PathCommand::Kind::Close, {}, {}, {}, 0, 0, 0}); return *this; }
Path& Path::rectangle(Rectangle r) {
  return move_to(r.position()).line_to({r.right(), r.y}).line_to({r.right(), r.bottom()}).line_to({r.x, r.bottom()}).close();
}
Path& Path::rounded_rectangle(Rectangle r, float radius) {
  // The radius is held to half the shorter side, or opposite corners would overlap: for 100 by 20,
  // a radius of 30 becomes 10.
  float rad = std::clamp(radius, 0.f, std::min(r.width, r.height) / 2);
  constexpr float pi = std::numbers::pi_v<float>;
  move_to({r.x + rad, r.y});
  // Four quarter turns, clockwise from the top right corner as y grows downwards. The straight
  // edges have no commands of their own; they lie between the end of one arc and the start of the
  // next.
  arc({r.right() - rad, r.y + rad}, rad, -pi / 2, 0);
  arc({r.right() - rad, r.bottom() - rad}, rad, 0, pi / 2);
  arc({r.x + rad, r.bottom() - rad}, rad, pi / 2, pi);
  arc({r.x + rad, r.y + rad}, rad, pi, 3 * pi / 2);
  return close();
}
Path& Path::circle(Point centre, float radius) {
  // Starts at angle 0, where the arc begins, so no stray line leads to it.
  move_to({centre.x + radius, centre.y});
  arc(centre, radius, 0, 2 * std::numbers::pi_v<float>);
  return close();
}

void Frame::fill_rectangle(Rectangle r, Color c) {
  DrawCommand d;
  d.kind = DrawCommand::Kind::FillRectangle;
  d.rectangle = r;
  d.color = c;
  commands_.push_back(std::move(d));
}
void Frame::fill_blinking(Rectangle r, Color c) {
  fill_rectangle(r, c);
  // Marks the command that fill_rectangle has just appended.
  commands_.back().blinks = true;
}
void Frame::fill(Path p, Color c) {
  DrawCommand d;
  d.kind = DrawCommand::Kind::FillPath;
  d.path = std::move(p);
  d.color = c;
  commands_.push_back(std::move(d));
}
void Frame::stroke(Path p, Stroke s) {
  DrawCommand d;
  d.kind = DrawCommand::Kind::StrokePath;
  d.path = std::move(p);
  d.stroke = s;
  commands_.push_back(std::move(d));
}

}  // namespace canvas


}  // namespace qirt::gui
