#pragma once
// The status drawings of the toast and the sheets: information, alert and
// download (20 by 20 outlines, recoloured when drawn).

#include "qirt/gui/image.hpp"

namespace qirt::view::icons {

const gui::SvgHandle& information();
const gui::SvgHandle& alert();
const gui::SvgHandle& download();

}  // namespace qirt::view::icons
