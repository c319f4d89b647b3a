/*
 * Turns a six-colour palette into the colours and styles of several widgets.
 * ExtendedPalette::generate does the colour work once, when Theme::custom builds a theme: it
 * judges dark or light by luminance, then mixes weak and strong variants and picks text colours
 * for them. The style functions further down read that finished theme and, mostly, a status, and
 * return a style by value, so they share no state. Fields they don't set keep the defaults of the
 * style type.
 */
#include "qirt/gui/theme.hpp"

#include <cmath>

namespace qirt::gui {

Palette Palette::light() {
  return {Color::white, Color::black, Color::rgb8(0x5e, 0x7c, 0xe2), Color::rgb8(0x12, 0x66, 0x4f),
          Color::rgb8(0xff, 0xc1, 0x4e), Color::rgb8(0xc3, 0x42, 0x3f)};
}
Palette Palette::dark() {
  return {Color::rgb8(0x2b, 0x2d, 0x31), Color::rgb8(0xe6, 0xe6, 0xe6), Color::rgb8(0x5e, 0x7c, 0xe2),
          Color::rgb8(0x12, 0x66, 0x4f), Color::rgb8(0xff, 0xc1, 0x4e), Color::rgb8(0xc3, 0x42, 0x3f)};
}

// Blends all four channels linearly, alpha included. f is not clamped: 0 gives a, 1 gives b, and
// callers must stay between them.
Color mix(Color a, Color b, float f) {
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

// Relative luminance as WCAG defines it. Channels must be in 0..1; the sRGB curve is undone before
// weighting, so black gives 0 and white 1.
float luminance(Color c) {
  auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

namespace {

// Keeps the wanted text colour if its contrast reaches 4.5, else falls back to black or white by
// the background's luminance. The primary colour of both palettes has luminance 0.22: black text
// on it gives 0.27 / 0.05 = 5.5 and stays, while the dark palette's light grey gives about 3.1 and
// becomes white.
Color readable(Color background, Color text) {
  float lb = luminance(background), lt = luminance(text);
  float contrast = (std::max(lb, lt) + 0.05f) / (std::min(lb, lt) + 0.05f);
  if (contrast >= 4.5f) return text;
  return lb > 0.4f ? Color::black : Color::white;
}

// Weak moves 40% towards the background, strong 10% away from it. Text is chosen per variant,
// since one colour may be readable on base but not on weak.
ColorGroup group(Color base, Color background, Color text, bool dark) {
  Color weak = mix(base, background, 0.4f);
  Color strong = dark ? mix(base, Color::white, 0.1f) : mix(base, Color::black, 0.1f);
  return {{base, readable(base, text)}, {weak, readable(weak, text)}, {strong, readable(strong, text)}};
}

}  // namespace

ExtendedPalette ExtendedPalette::generate(const Palette& p) {
  ExtendedPalette e;
  e.is_dark = luminance(p.background) < 0.18f;
  Color bg = p.background;
  // Background variants move towards the opposite end so that they stay visible: white becomes
  // grey 0.92 for weak and 0.8 for strong.
  Color toward = e.is_dark ? Color::white : Color::black;
  e.background = {{bg, p.text}, {mix(bg, toward, 0.08f), p.text}, {mix(bg, toward, 0.2f), p.text}};
  e.primary = group(p.primary, bg, p.text, e.is_dark);
  // The palette has no secondary colour, so it is made 20% of the way from background to text.
  e.secondary = group(mix(bg, p.text, 0.2f), bg, p.text, e.is_dark);
  e.success = group(p.success, bg, p.text, e.is_dark);
  e.warning = group(p.warning, bg, p.text, e.is_dark);
  e.danger = group(p.danger, bg, p.text, e.is_dark);
  return e;
}

Theme Theme::custom(std::string name, Palette palette) {
  return {std::move(name), palette, ExtendedPalette::generate(palette)};
}

ContainerStyle transparent_container(const Theme&) { return {}; }

ContainerStyle rounded_box(const Theme& t) {
  ContainerStyle s;
  s.background = t.extended.background.weak.color;
  s.border.radius = Radius(2);
  return s;
}

ButtonStyle primary_button(const Theme& t, ButtonStatus status) {
  ButtonStyle s;
  s.border.radius = Radius(2);
  const ColorGroup& g = t.extended.primary;
  switch (status) {
    // Active uses the strong shade and hovering lightens or darkens it to base; a press returns to
    // strong.
    case ButtonStatus::Active: s.background = g.strong.color, s.text_color = g.strong.text; break;
    case ButtonStatus::Hovered: s.background = g.base.color, s.text_color = g.base.text; break;
    case ButtonStatus::Pressed: s.background = g.strong.color, s.text_color = g.strong.text; break;
    case ButtonStatus::Disabled:
      s.background = g.strong.color.scale_alpha(0.5f), s.text_color = g.strong.text.scale_alpha(0.5f);
      break;
  }
  return s;
}

ButtonStyle text_button(const Theme& t, ButtonStatus status) {
  ButtonStyle s;
  s.text_color = status == ButtonStatus::Disabled ? t.palette.text.scale_alpha(0.5f) : t.palette.text;
  if (status == ButtonStatus::Hovered || status == ButtonStatus::Pressed) s.background = t.extended.background.weak.color;
  return s;
}

TextInputStyle default_text_input(const Theme& t, TextInputStatus status) {
  TextInputStyle s;
  s.background = t.palette.background;
  s.border = {t.extended.background.strong.color, 1, Radius(2)};
  s.icon = t.extended.background.weak.text;
  s.placeholder = t.extended.secondary.base.color;
  s.value = t.palette.text;
  s.selection = t.extended.primary.weak.color;
  switch (status.kind) {
    case TextInputStatus::Kind::Active: break;
    case TextInputStatus::Kind::Hovered: s.border.color = t.palette.text.scale_alpha(0.6f); break;
    case TextInputStatus::Kind::Focused: s.border.color = t.extended.primary.strong.color; break;
    case TextInputStatus::Kind::Disabled:
      s.background = t.extended.background.weak.color;
      // Relies on the placeholder colour being set before the switch.
      s.value = s.placeholder;
      break;
  }
  return s;
}

TextEditorStyle default_text_editor(const Theme& t, TextEditorStatus status) {
  TextInputStyle i = default_text_input(t, status);
  // Filled by position, so the order must match the fields of TextEditorStyle; the input's icon
  // colour is dropped.
  return {i.background, i.border, i.placeholder, i.value, i.selection};
}

TogglerStyle default_toggler(const Theme& t, TogglerStatus status) {
  TogglerStyle s;
  bool on = status.is_toggled;
  s.background = on ? t.extended.primary.strong.color : t.extended.background.strong.color;
  s.foreground = on ? t.extended.primary.strong.text : t.extended.background.base.color;
  if (status.kind == TogglerStatus::Kind::Hovered) s.background = on ? t.extended.primary.base.color : t.extended.background.weak.color;
  // Comes after the on/off choice, so a disabled toggler still shows its value, only fainter.
  if (status.kind == TogglerStatus::Kind::Disabled) s.background = s.background.scale_alpha(0.5f), s.foreground = s.foreground.scale_alpha(0.5f);
  return s;
}

ScrollableStyle default_scrollable(const Theme& t, ScrollableStatus status) {
  ScrollableStyle s;
  s.vertical_rail.background = t.extended.background.weak.color.scale_alpha(0.5f);
  s.vertical_rail.border.radius = Radius(2);
  s.vertical_rail.scroller.color = t.extended.background.strong.color;
  s.vertical_rail.scroller.border.radius = Radius(2);
  if (status.kind == ScrollableStatus::Kind::Dragged ||
      (status.kind == ScrollableStatus::Kind::Hovered && status.is_scrollbar_hovered))
    s.vertical_rail.scroller.color = t.extended.primary.strong.color;
  // Copied last, so both rails share the highlight chosen above.
  s.horizontal_rail = s.vertical_rail;
  return s;
}

}  // namespace qirt::gui
