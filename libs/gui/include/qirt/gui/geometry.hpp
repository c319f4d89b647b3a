/*
 * Defines the small value types that layout, drawing and input pass around by copy. Points and
 * vectors are kept apart, so that moving a position and measuring between two positions have
 * different types. Rectangles, padding and sizes build on them for layout; colours, gradients,
 * borders and shadows describe how a box is painted; lengths say how a widget wants to be sized.
 * The structs compare member by member and floats exactly, without tolerance, so a tiny rounding
 * difference makes two values unequal.
 */
#pragma once
// Basic value types of the toolkit: geometry, colours, lengths, fonts and the
// small enums every widget speaks in. All sizes are logical pixels.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qirt::gui {

// A displacement, not a place: adding one to a Point gives a Point, and subtracting two Points
// gives one back.
struct Vector {
  float x = 0, y = 0;
  bool operator==(const Vector&) const = default;
  Vector operator+(Vector o) const { return {x + o.x, y + o.y}; }
  Vector operator-(Vector o) const { return {x - o.x, y - o.y}; }
  Vector operator-() const { return {-x, -y}; }
  Vector operator*(float f) const { return {x * f, y * f}; }
};

struct Point {
  float x = 0, y = 0;
  bool operator==(const Point&) const = default;
  Point operator+(Vector v) const { return {x + v.x, y + v.y}; }
  Point operator-(Vector v) const { return {x - v.x, y - v.y}; }
  Vector operator-(Point o) const { return {x - o.x, y - o.y}; }
  float distance(Point o) const;
};

struct Size {
  float width = 0, height = 0;
  bool operator==(const Size&) const = default;
  Size operator*(float f) const { return {width * f, height * f}; }
  Size expand(float dw, float dh) const { return {width + dw, height + dh}; }
  // Works on each side separately, so the result may equal neither input: 10x40 and 30x20 give
  // 10x20.
  Size min(Size o) const { return {std::min(width, o.width), std::min(height, o.height)}; }
  Size max(Size o) const { return {std::max(width, o.width), std::max(height, o.height)}; }
};

// Declared early because Rectangle::shrink() takes it by reference, while the full type comes
// later.
struct Padding;

struct Rectangle {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rectangle&) const = default;

  static Rectangle from(Point p, Size s) { return {p.x, p.y, s.width, s.height}; }
  Point position() const { return {x, y}; }
  Size size() const { return {width, height}; }
  Point center() const { return {x + width / 2, y + height / 2}; }
  // The first x no longer inside, as contains() leaves out the far edge; bottom() is the same for
  // y.
  float right() const { return x + width; }
  float bottom() const { return y + height; }
  // Half-open on the far edges so neighbouring rectangles never both hold a point.
  bool contains(Point p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  // Negative sides count as empty too, which shrink() can produce.
  bool is_empty() const { return width <= 0 || height <= 0; }
  std::optional<Rectangle> intersection(const Rectangle& o) const;
  Rectangle union_with(const Rectangle& o) const;
  // Grows on all four sides about the same centre: x 10 and width 20 expanded by 5 become x 5 and
  // width 30.
  Rectangle expand(float amount) const { return {x - amount, y - amount, width + 2 * amount, height + 2 * amount}; }
  // Does not stop at zero: a width of 10 shrunk by 6 becomes -2, so test is_empty() before using
  // the result.
  Rectangle shrink(float amount) const { return expand(-amount); }
  Rectangle shrink(const Padding& p) const;
  Rectangle translate(Vector v) const { return {x + v.x, y + v.y, width, height}; }
};

struct Padding {
  // Braced values go clockwise from the top, as in axes() below.
  float top = 0, right = 0, bottom = 0, left = 0;
  bool operator==(const Padding&) const = default;
  static Padding all(float v) { return {v, v, v, v}; }
  // Vertical comes first: axes(4, 8) puts 4 at top and bottom and 8 at left and right, so
  // horizontal() is 16.
  static Padding axes(float vertical, float horizontal) { return {vertical, horizontal, vertical, horizontal}; }
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
  // Padding that fits inside `inner` within `outer`: never more than the room left.
  Padding fit(Size inner, Size outer) const;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
  // Bytes are scaled to 0..1, so 255 becomes 1, but alpha is already a fraction and is taken as
  // given.
  static Color rgb8(uint8_t r, uint8_t g, uint8_t b, float a = 1) { return {r / 255.f, g / 255.f, b / 255.f, a}; }
  // "#rrggbb", "#rrggbbaa", "rrggbb"; nothing for malformed text.
  static std::optional<Color> from_hex(std::string_view hex);
  Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  // Multiplies the alpha already there, where with_alpha() replaces it: 0.5 scaled by 0.5 gives
  // 0.25. Nothing is clamped.
  Color scale_alpha(float f) const { return {r, g, b, a * f}; }
  // Only declared here, because Color is still incomplete inside its own definition.
  static const Color black, white, transparent;
};

struct ColorStop {
  float offset = 0;
  Color color;
  bool operator==(const ColorStop&) const = default;
};

struct Gradient {
  float angle = 0;  // radians; 0 runs left to right, pi/2 top to bottom
  std::vector<ColorStop> stops;
  bool operator==(const Gradient&) const = default;
};

struct Background {
  // Tells which of the two members below counts; the other keeps its default. Both are stored side
  // by side, so a plain colour still carries an empty gradient.
  enum class Kind { None, Color, Gradient } kind = Kind::None;
  Color color;
  Gradient gradient;
  bool operator==(const Background&) const = default;
  Background() = default;
  // Left implicit, like the one for Gradient, so that a Color can be given wherever a Background
  // is expected.
  Background(Color c) : kind(Kind::Color), color(c) {}
  Background(Gradient g) : kind(Kind::Gradient), gradient(std::move(g)) {}
};

struct Radius {
  float top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;
  bool operator==(const Radius&) const = default;
  Radius() = default;
  // Implicit as well, so a plain number stands for four equal corners.
  Radius(float all) : top_left(all), top_right(all), bottom_right(all), bottom_left(all) {}
  Radius(float tl, float tr, float br, float bl) : top_left(tl), top_right(tr), bottom_right(br), bottom_left(bl) {}
  // Each corner at most half the shorter side; so 999 means fully round.
  Radius clamped(Size size) const;
};

struct Border {
  Color color = Color::transparent;
  float width = 0;
  Radius radius;
  bool operator==(const Border&) const = default;
  static Border rounded(float r) { return {Color::transparent, 0, Radius(r)}; }
};

struct Shadow {
  Color color = Color::transparent;
  Vector offset;
  float blur_radius = 0;
  bool operator==(const Shadow&) const = default;
};

struct Length {
  // Decides which field counts. The factories zero the unused ones, and since equality compares
  // all three fields, lengths built by hand should do the same.
  enum class Kind { Fill, Shrink, Fixed } kind = Kind::Shrink;
  float value = 0;     // Fixed: pixels
  uint16_t portion = 0;  // Fill: share
  bool operator==(const Length&) const = default;
  static Length fill() { return {Kind::Fill, 0, 1}; }
  // The share is relative to the other filling children: with 300 pixels left, portions 2 and 1
  // get 200 and 100.
  static Length fill_portion(uint16_t n) { return {Kind::Fill, 0, n}; }
  static Length shrink() { return {Kind::Shrink, 0, 0}; }
  static Length fixed(float px) { return {Kind::Fixed, px, 0}; }
  bool is_fill() const { return kind == Kind::Fill; }
  // Zero for lengths that do not fill, so factors can be summed without checking the kind.
  // fill_portion(0) also gives zero though is_fill() is true, so the two tests are not
  // interchangeable.
  uint16_t fill_factor() const { return kind == Kind::Fill ? portion : 0; }
  // A shrinking length takes its content's fill (a container grows when its
  // content does); fill and fixed lengths stay as they are.
  Length fluid_with(Length other) const;
};

struct Sizing {
  Length width, height;
  bool operator==(const Sizing&) const = default;
};

enum class Alignment : uint8_t { Start, Center, End };
enum class Axis : uint8_t { Horizontal, Vertical };

struct Font {
  enum class Weight : uint8_t { Normal, Medium, Semibold, Bold };
  enum class Style : uint8_t { Normal, Italic };
  enum class Stretch : uint8_t {
    UltraCondensed, ExtraCondensed, Condensed, SemiCondensed, Normal, SemiExpanded, Expanded, ExtraExpanded, UltraExpanded
  };
  std::string family = "Figtree";
  Weight weight = Weight::Normal;
  Style style = Style::Normal;
  Stretch stretch = Stretch::Normal;
  bool operator==(const Font&) const = default;
  static Font with_family(std::string f) { Font x; x.family = std::move(f); return x; }
};

struct LineHeight {
  bool absolute = false;
  float value = 1.3f;  // relative factor, or pixels when absolute
  bool operator==(const LineHeight&) const = default;
  static LineHeight relative(float f) { return {false, f}; }
  static LineHeight pixels(float px) { return {true, px}; }
  // A relative 1.3 at text size 10 gives 13 pixels, while pixels(20) stays 20 at any text size.
  float to_absolute(float text_size) const { return absolute ? value : value * text_size; }
};

enum class Wrapping : uint8_t { None, Word, Glyph, WordOrGlyph };

using Clock = std::chrono::steady_clock;
using ClockInstant = Clock::time_point;
using Duration = std::chrono::nanoseconds;

// Where the mouse is for a widget: at a point, or unavailable when something
// above has it.
struct Cursor {
  // Empty when unavailable, which makes is_over() false and position_over() empty for any
  // rectangle, so hover code needs no separate check.
  std::optional<Point> point;
  bool operator==(const Cursor&) const = default;
  static Cursor at(Point p) { return {p}; }
  static Cursor unavailable() { return {}; }
  std::optional<Point> position() const { return point; }
  // Gives the point in the same coordinates as `r`, not relative to its corner.
  std::optional<Point> position_over(const Rectangle& r) const {
    if (point && r.contains(*point)) return point;
    return std::nullopt;
  }
  bool is_over(const Rectangle& r) const { return point && r.contains(*point); }
  // Shifts the point into moved coordinates, such as those of scrolled content; an unavailable
  // cursor stays unavailable.
  Cursor translated(Vector v) const { return point ? Cursor{*point + v} : Cursor{}; }
};

enum class Interaction : uint8_t { None, Idle, Pointer, Text, NotAllowed, ResizeHorizontal, Grab, Grabbing };

std::ostream& operator<<(std::ostream&, const Point&);
std::ostream& operator<<(std::ostream&, const Vector&);
std::ostream& operator<<(std::ostream&, const Size&);
std::ostream& operator<<(std::ostream&, const Rectangle&);
std::ostream& operator<<(std::ostream&, const Color&);
std::ostream& operator<<(std::ostream&, Interaction);

}  // namespace qirt::gui
