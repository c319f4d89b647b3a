/*
 * Supplies four line icons for the home screen's widgets. Each accessor hands its SVG markup to
 * the shared stroked-icon builder on the first call and keeps the handle in a function-local
 * static, so later calls return a reference to the same handle and build nothing.
 */
#include "app/files/home_icons.hpp"

#include "app/view/icons.hpp"

namespace qirt::home::icons {

const gui::SvgHandle& three_dots() {
  static const gui::SvgHandle h = view::stroked_icon(
      "<circle cx=\"5\" cy=\"10\" r=\"0.9\"/><circle cx=\"10\" cy=\"10\" r=\"0.9\"/><circle cx=\"15\" cy=\"10\" r=\"0.9\"/>");
  return h;
}

const gui::SvgHandle& folder() {
  static const gui::SvgHandle h =
      view::stroked_icon("<path d=\"M3 5.5h4.5l1.5 2h8v7.5a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1z\"/>");
  return h;
}

const gui::SvgHandle& copy() {
  static const gui::SvgHandle h = view::stroked_icon(
      "<rect x=\"7\" y=\"7\" width=\"9.5\" height=\"9.5\" rx=\"1.5\"/><path d=\"M13 4.5H5a1 1 0 0 0-1 1V13\"/>");
  return h;
}

const gui::SvgHandle& warning() {
  static const gui::SvgHandle h =
      view::stroked_icon("<circle cx=\"10\" cy=\"10\" r=\"7\"/><path d=\"M10 6.5v4.5\"/><path d=\"M10 13.6v0.1\"/>");
  return h;
}

}  // namespace qirt::home::icons
