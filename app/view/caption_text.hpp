#pragma once
// A small caption in a 20 px box: a scene number beside a row or on a card.

#include <string_view>

#include "qirt/gui/widget.hpp"

namespace qirt::view {

// Size 11, Urdu digits in an Urdu interface; the accent colour when marked.
gui::Element caption_text(bool urdu, std::string_view text, bool marked);

}  // namespace qirt::view
