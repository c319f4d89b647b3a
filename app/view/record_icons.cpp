/*
 * Builds stroked icons from SVG path and rectangle markup on first use. Every function keeps its
 * handle in a local static, so later calls return a reference to that same object instead of
 * building it again.
 */
#include "app/view/record_icons.hpp"

#include "app/view/icons.hpp"

namespace qirt::view::icons {

const gui::SvgHandle& history() {
  static const gui::SvgHandle h = stroked_icon(
      "<path d=\"M3.75 10A6.25 6.25 0 1 0 5.58 5.58\"/>"
      "<path d=\"M3.25 3.75V6.75H6.25\"/>"
      "<path d=\"M10 6.75V10L12.25 11.5\"/>");
  return h;
}

const gui::SvgHandle& export_tray() {
  static const gui::SvgHandle h = stroked_icon(
      "<path d=\"M10 12.25V3.25M6.75 6.5L10 3.25L13.25 6.5\"/>"
      "<path d=\"M3.75 11.5V14.75A1.75 1.75 0 0 0 5.5 16.5H14.5A1.75 1.75 0 0 0 16.25 14.75V11.5\"/>");
  return h;
}

// The panes span 3 to 17 across and 3.75 to 16.25 down, so the grid is centred on 10, 10.
const gui::SvgHandle& compare() {
  static const gui::SvgHandle h = stroked_icon(
      "<rect x=\"3\" y=\"3.75\" width=\"6\" height=\"5.5\" rx=\"1.25\"/>"
      "<rect x=\"11\" y=\"3.75\" width=\"6\" height=\"5.5\" rx=\"1.25\"/>"
      "<rect x=\"3\" y=\"10.75\" width=\"6\" height=\"5.5\" rx=\"1.25\"/>"
      "<rect x=\"11\" y=\"10.75\" width=\"6\" height=\"5.5\" rx=\"1.25\"/>");
  return h;
}

}  // namespace qirt::view::icons
