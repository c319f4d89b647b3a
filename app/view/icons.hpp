#pragma once
// The builders' own stroked icons (20 by 20, 1.5 wide, round caps and joins,
// recoloured when drawn), and the icon element in a palette colour.

#include "qirt/gui/image.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// An SVG of the program's line style around `body` (paths, circles, lines).
gui::SvgHandle stroked_icon(const char* body);

namespace icons {
const gui::SvgHandle& cross();
const gui::SvgHandle& plus();
const gui::SvgHandle& chevron_left();
const gui::SvgHandle& chevron_right();
const gui::SvgHandle& chevron_up();
const gui::SvgHandle& chevron_down();
// A loudspeaker with two sound waves.
const gui::SvgHandle& speaker();
// A triangle pointing right; two upright bars.
const gui::SvgHandle& play();
const gui::SvgHandle& pause();
// A bar on the left and a triangle pointing left; its mirror image.
const gui::SvgHandle& skip_back();
const gui::SvgHandle& skip_forward();
// An open box with an arrow leaving its top right corner.
const gui::SvgHandle& external_link();
const gui::SvgHandle& pencil();
const gui::SvgHandle& person();
const gui::SvgHandle& check();
const gui::SvgHandle& turn_back();
const gui::SvgHandle& waste_bin();
// Three bars rising from a base line (the report).
const gui::SvgHandle& bar_chart();
// A flame with a small inner tongue (the writing streak).
const gui::SvgHandle& flame();
}  // namespace icons

// `svg` drawn `size` square in palette slot `slot` (ui::Palette field order).
gui::Element tinted_icon(const gui::SvgHandle& svg, float size, std::size_t slot);

// The colour of palette slot `slot`: 0 background … 23 backdrop, 24-28 the tags.
gui::Color palette_colour(std::size_t slot);

}  // namespace qirt::view
