/*
 * Builds each status drawing on first use in a function-local static, which C++ initialises once
 * even with several threads, so later calls return a reference to the same handle instead of
 * making the drawing again.
 */
#include "app/view/status_icons.hpp"

#include "app/view/icons.hpp"

namespace qirt::view::icons {

const gui::SvgHandle& information() {
  static const gui::SvgHandle h =
      stroked_icon("<circle cx=\"10\" cy=\"10\" r=\"7.25\"/><path d=\"M10 9.25V13.5\"/><path d=\"M10 6.6V6.65\"/>");
  return h;
}

const gui::SvgHandle& alert() {
  static const gui::SvgHandle h =
      stroked_icon("<circle cx=\"10\" cy=\"10\" r=\"7.25\"/><path d=\"M10 6.25V10.75\"/><path d=\"M10 13.6V13.65\"/>");
  return h;
}

const gui::SvgHandle& download() {
  static const gui::SvgHandle h = stroked_icon(
      "<path d=\"M10 3.75V12.25M6.75 9L10 12.25L13.25 9\"/><path d=\"M3.75 12.75V15.25H16.25V12.75\"/>");
  return h;
}

}  // namespace qirt::view::icons
