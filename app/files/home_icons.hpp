#pragma once
// The home screen's own icons, in the builders' line style.

#include "qirt/gui/image.hpp"

namespace qirt::home::icons {

const gui::SvgHandle& three_dots();
const gui::SvgHandle& folder();
const gui::SvgHandle& copy();
const gui::SvgHandle& warning();

}  // namespace qirt::home::icons
