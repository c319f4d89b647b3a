/*
 * Holds the arithmetic of points, rectangles, padding, corner radii, colours and lengths that
 * layout and drawing build on, with stream output for these types. The functions change nothing in
 * place: each returns a new value, and sizes and room are floored at 0 where a subtraction could
 * go below it.
 */
#include "qirt/gui/geometry.hpp"

#include <cmath>

namespace qirt::gui {

const Color Color::black{0, 0, 0, 1};
const Color Color::white{1, 1, 1, 1};
const Color Color::transparent{0, 0, 0, 0};

float Point::distance(Point o) const { return std::hypot(x - o.x, y - o.y); }

std::optional<Rectangle> Rectangle::intersection(const Rectangle& o) const {
  float l = std::max(x, o.x), t = std::max(y, o.y);
  float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
  // Rectangles that merely touch share no area and give nothing, so a result has a positive width
  // and height.
  if (r <= l || b <= t) return std::nullopt;
  return Rectangle{l, t, r - l, b - t};
}

// An empty rectangle still counts by its position and can widen the result.
Rectangle Rectangle::union_with(const Rectangle& o) const {
  float l = std::min(x, o.x), t = std::min(y, o.y);
  float r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
  return {l, t, r - l, b - t};
}

Rectangle Rectangle::shrink(const Padding& p) const {
  return {x + p.left, y + p.top, std::max(0.f, width - p.horizontal()), std::max(0.f, height - p.vertical())};
}

// Scales each axis on its own and keeps the ratio of its two sides: left 10 and right 30 with 20
// of room become 5 and 15. Padding that fits is unchanged.
Padding Padding::fit(Size inner, Size outer) const {
  float room_x = std::max(0.f, outer.width - inner.width);
  float room_y = std::max(0.f, outer.height - inner.height);
  Padding p = *this;
  if (p.horizontal() > room_x) {
    float f = p.horizontal() > 0 ? room_x / p.horizontal() : 0;
    p.left *= f, p.right *= f;
  }
  if (p.vertical() > room_y) {
    float f = p.vertical() > 0 ? room_y / p.vertical() : 0;
    p.top *= f, p.bottom *= f;
  }
  return p;
}

std::optional<Color> Color::from_hex(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  // Six digits give an opaque colour and eight end in alpha: "#ff800080" is 255, 128, 0 with alpha
  // 128 / 255, about 0.5. Short three-digit forms are refused.
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  uint8_t v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Color::rgb8(v[0], v[1], v[2], v[3] / 255.f);
}

Radius Radius::clamped(Size size) const {
  // Half the shorter side, so opposite corners cannot overlap: at 40 by 20 no radius exceeds 10.
  float limit = std::max(0.f, std::min(size.width, size.height) / 2);
  // NaN is tested first because clamp would pass it through, its comparisons all being false.
  auto c = [&](float r) { return std::isnan(r) ? 0.f : std::clamp(r, 0.f, limit); };  // NaN: square
  return {c(top_left), c(top_right), c(bottom_right), c(bottom_left)};
}

Length Length::fluid_with(Length other) const {
  // A fixed length stays what it says: only a shrinking one grows with its content.
  if (kind == Kind::Shrink && other.is_fill()) return other;
  return *this;
}

std::ostream& operator<<(std::ostream& o, const Point& p) { return o << "Point(" << p.x << ", " << p.y << ")"; }
std::ostream& operator<<(std::ostream& o, const Vector& v) { return o << "Vector(" << v.x << ", " << v.y << ")"; }
std::ostream& operator<<(std::ostream& o, const Size& s) { return o << "Size(" << s.width << " x " << s.height << ")"; }
std::ostream& operator<<(std::ostream& o, const Rectangle& r) {
  return o << "Rectangle(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
std::ostream& operator<<(std::ostream& o, const Color& c) {
  return o << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
std::ostream& operator<<(std::ostream& o, Interaction i) {
  static const char* names[] = {"None", "Idle", "Pointer", "Text", "NotAllowed", "ResizeHorizontal", "Grab", "Grabbing"};
  // Indexed by the enumerator's value, so names must stay in the order of Interaction.
  return o << names[static_cast<int>(i)];
}

}  // namespace qirt::gui
