/*
 * Turns short SVG path strings into icon handles and draws them in palette colours. Each accessor
 * in `icons` holds its handle in a function-local static, so the markup is assembled on the first
 * call and later calls return a reference to that same handle. `tinted_icon` joins the two halves:
 * it wraps a handle in an element whose style callback asks `palette_colour` for the colour at
 * drawing time.
 */
#include "app/view/icons.hpp"

#include <string>

#include "app/ui/primitives.hpp"
#include "app/ui/theme.hpp"

namespace qirt::view {

// Pastes `body` unchanged between the opening and closing tags, so it must be non-null,
// well-formed SVG with coordinates inside the 0 to 20 view box. Each call builds a new handle,
// which is why callers keep the result in a static.
gui::SvgHandle stroked_icon(const char* body) {
  return gui::SvgHandle::from_text(
      std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 20\" fill=\"none\" stroke=\"#000\" "
                  "stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\">") +
      body + "</svg>");
}

namespace icons {
// Both diagonals run from 5.75 to 14.25, which centres the cross on (10, 10).
const gui::SvgHandle& cross() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M5.75 5.75L14.25 14.25M14.25 5.75L5.75 14.25\"/>");
  return h;
}
const gui::SvgHandle& plus() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M5.5 10H14.5M10 5.5V14.5\"/>");
  return h;
}
// The tip at x 7.5 and the ends at 12.5 mirror `chevron_right` about x = 10, so swapping one for
// the other does not shift the icon.
const gui::SvgHandle& chevron_left() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M12.5 5L7.5 10L12.5 15\"/>");
  return h;
}
const gui::SvgHandle& chevron_right() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M7.5 5L12.5 10L7.5 15\"/>");
  return h;
}
// SVG y grows downward, so the tip at y 7.5 lies above the ends at 12.5.
const gui::SvgHandle& chevron_up() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M5 12.5L10 7.5L15 12.5\"/>");
  return h;
}
const gui::SvgHandle& chevron_down() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M5 7.5L10 12.5L15 7.5\"/>");
  return h;
}
const gui::SvgHandle& bar_chart() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M4 16h12M6.5 13v-3M10 13V6M13.5 13V9\"/>");
  return h;
}
// Both outlines start at (10, 17.5) and so share their base. The space ending a literal matters:
// the pieces are joined, and without it "-2.7" and "1.9" would run together.
const gui::SvgHandle& flame() {
  static const gui::SvgHandle h = stroked_icon(
      "<path d=\"M10 17.5c-3 0-5-2.2-5-5 0-3.2 2.6-4.8 3.2-7.8 1.6 1.2 2.3 2.8 2.3 4.3 .8-.6 1.3-1.5 1.5-2.7 "
      "1.9 1.6 3 3.6 3 6.2 0 2.8-2 5-5 5z\"/><path d=\"M10 17.5c-1.2 0-2-.9-2-2.1 0-1.3 1-2 2-3.4 1 1.4 2 2.1 2 3.4 "
      "0 1.2-.8 2.1-2 2.1z\"/>");
  return h;
}
// The two wave arcs span y 7.5 to 12.5 and 5.5 to 14.5, both centred on the cone's middle at y 10.
const gui::SvgHandle& speaker() {
  static const gui::SvgHandle h = stroked_icon(
      "<path d=\"M4 8v4h3l4 3.5v-11L7 8zM13.5 7.5a3.5 3.5 0 0 1 0 5M15.5 5.5a6.5 6.5 0 0 1 0 9\"/>");
  return h;
}
const gui::SvgHandle& play() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M6.5 4.8v10.4a.8.8 0 0 0 1.2.7l8-5.2a.8.8 0 0 0 0-1.4l-8-5.2a.8.8 0 0 0-1.2.7z\"/>");
  return h;
}
const gui::SvgHandle& pause() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M7 4.5v11M13 4.5v11\"/>");
  return h;
}
const gui::SvgHandle& skip_back() {
  static const gui::SvgHandle h = stroked_icon(
      "<path d=\"M14.5 5.2v9.6a.8.8 0 0 1-1.2.7l-6.6-4.8a.8.8 0 0 1 0-1.4l6.6-4.8a.8.8 0 0 1 1.2.7zM5 5v10\"/>");
  return h;
}
const gui::SvgHandle& skip_forward() {
  static const gui::SvgHandle h = stroked_icon(
      "<path d=\"M5.5 5.2v9.6a.8.8 0 0 0 1.2.7l6.6-4.8a.8.8 0 0 0 0-1.4L6.7 4.5a.8.8 0 0 0-1.2.7zM15 5v10\"/>");
  return h;
}
// An open box from (3.75, 4.75) to (15.25, 16.25) and an arrow leaving its top right corner.
const gui::SvgHandle& external_link() {
  static const gui::SvgHandle h = stroked_icon(
      "<path d=\"M8.75 4.75H5.25A1.5 1.5 0 0 0 3.75 6.25V14.75A1.5 1.5 0 0 0 5.25 16.25H13.75A1.5 1.5 0 0 0 "
      "15.25 14.75V11.25\"/><path d=\"M9.5 10.5L16 4\"/><path d=\"M11.75 3.75H16.25V8.25\"/>");
  return h;
}
const gui::SvgHandle& pencil() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M4 16l1-4 8-8 3 3-8 8-4 1zM11.5 5.5l3 3\"/>");
  return h;
}
const gui::SvgHandle& person() {
  static const gui::SvgHandle h =
      stroked_icon("<circle cx=\"10\" cy=\"7\" r=\"3\"/><path d=\"M4.5 16.5c1-3 3-4.5 5.5-4.5s4.5 1.5 5.5 4.5\"/>");
  return h;
}
const gui::SvgHandle& check() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M5 10.5l3.25 3.25L15 6.5\"/>");
  return h;
}
// The shaft runs right from the arrow tip at (4.5, 8.5), then a half circle of radius 3.75 drops
// it 7.5 units to y 16.
const gui::SvgHandle& turn_back() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M8 5L4.5 8.5 8 12M4.5 8.5H12a3.75 3.75 0 0 1 0 7.5H9\"/>");
  return h;
}
const gui::SvgHandle& waste_bin() {
  static const gui::SvgHandle h =
      stroked_icon("<path d=\"M4.5 6h11M8 6V4.5h4V6M6 6l.75 9.5h6.5L14 6M8.75 9v4M11.25 9v4\"/>");
  return h;
}
}  // namespace icons

// The position in `slots` is the public slot number, and callers pass bare numbers such as 8 for
// the text and 11 for the accent. Inserting or reordering an entry would recolour them without a
// compile error.
gui::Color palette_colour(std::size_t slot) {
  const ui::Palette& p = theme::current_palette();
  const gui::Color* slots[] = {&p.background, &p.sunken, &p.surface, &p.hover, &p.pressed, &p.raised,
                               &p.border, &p.border_strong, &p.text, &p.text_secondary, &p.text_muted,
                               &p.accent, &p.accent_hover, &p.accent_pressed, &p.on_accent, &p.accent_wash,
                               &p.accent_selection, &p.accent_focus, &p.edge, &p.accent_text, &p.success,
                               &p.danger, &p.shadow, &p.backdrop, &p.tag_rose, &p.tag_orange, &p.tag_green,
                               &p.tag_blue, &p.tag_violet};
  // A slot of 29 or more falls back to the text colour. The result is a copy, so a caller that
  // stores it keeps the colour of the palette current at the call.
  return slot < std::size(slots) ? *slots[slot] : p.text;
}

// The callback captures only the slot number and ignores the theme and status it is handed.
gui::Element tinted_icon(const gui::SvgHandle& svg, float size, std::size_t slot) {
  // The colour is read when drawn, so the icon follows the palette of that pass.
  return ui::icon(svg, size, [slot](const gui::Theme&, gui::SvgStatus) { return gui::SvgStyle{palette_colour(slot)}; });
}

}  // namespace qirt::view
