#pragma once
// The program's icon, drawn at run time at any size: a dark rounded tile with
// a drop shadow carrying a bound script page with the word mark.

#include "qirt/core/result.hpp"

#include <cstdint>
#include <vector>

namespace qirt::icon {

// The icon as n × n pixels, 4 bytes per pixel in red, green, blue, alpha
// order, rows from the top, straight (not premultiplied) alpha. A size of 0
// gives no bytes; an image too large for memory is an error.
Result<std::vector<std::uint8_t>> render_icon(std::uint16_t n);

}  // namespace qirt::icon
