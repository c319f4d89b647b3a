#pragma once
// The rounded label of scene numbers and short counts.

#include <string_view>

#include "qirt/gui/widget.hpp"

namespace qirt::view {

// 20 high; two characters or fewer centred in 26, longer texts padded 6 at
// the sides; the accent fill when `strong`. `localise` writes the digits as
// Urdu digits.
gui::Element number_pill(bool localise, std::string_view text, bool strong);

}  // namespace qirt::view
