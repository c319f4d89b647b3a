#pragma once
// Icons of the kept copies of a script: the clock of automatic copies, the
// tray of exports, the four panes of a comparison.

#include "qirt/gui/image.hpp"

namespace qirt::view::icons {

// A clock with an arrow running back round it.
const gui::SvgHandle& history();
// An arrow rising out of an open tray.
const gui::SvgHandle& export_tray();
// Four rounded panes, two by two.
const gui::SvgHandle& compare();

}  // namespace qirt::view::icons
