#pragma once
// The icons of the sidebar's header strip and navigation buttons.

#include "qirt/gui/image.hpp"

namespace qirt::view::icons {

const gui::SvgHandle& sidebar();
const gui::SvgHandle& new_page();
const gui::SvgHandle& magnifier();
const gui::SvgHandle& house();

}  // namespace qirt::view::icons
