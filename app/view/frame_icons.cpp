/*
 * Draws four stroked icons from SVG shapes. Each function builds its handle on the first call and
 * returns a reference to that same static object from then on, so callers may hold on to the
 * reference and rebuilding a view does not make the icon again.
 */
#include "app/view/frame_icons.hpp"

#include "app/view/icons.hpp"

namespace qirt::view::icons {

const gui::SvgHandle& sidebar() {
  static const gui::SvgHandle h = stroked_icon(
      "<rect x=\"2.75\" y=\"3.75\" width=\"14.5\" height=\"12.5\" rx=\"2.25\"/>"
      "<path d=\"M7.75 3.75V16.25\"/>");
  return h;
}

const gui::SvgHandle& new_page() {
  static const gui::SvgHandle h = stroked_icon(
      "<path d=\"M11 2.75H5.25V17.25H14.75V6.5Z\"/><path d=\"M11 2.75V6.5H14.75\"/>"
      "<path d=\"M10 9.5V14M7.75 11.75H12.25\"/>");
  return h;
}

const gui::SvgHandle& magnifier() {
  static const gui::SvgHandle h =
      stroked_icon("<circle cx=\"8.75\" cy=\"8.75\" r=\"5\"/><path d=\"M12.5 12.5L16.75 16.75\"/>");
  return h;
}

const gui::SvgHandle& house() {
  static const gui::SvgHandle h = stroked_icon(
      "<path d=\"M3.25 9.25L10 3.5L16.75 9.25\"/>"
      "<path d=\"M5.25 7.75V16.25H8.75V11.75H11.25V16.25H14.75V7.75\"/>");
  return h;
}

}  // namespace qirt::view::icons
