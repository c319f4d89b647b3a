#pragma once
// The text engine's units: Pango units, PANGO_SCALE to the point.

#include <pango/pango.h>

#include <cmath>

namespace qirt::engine {

constexpr double units = PANGO_SCALE;

inline float to_points(int v) { return static_cast<float>(v / units); }
inline int to_units(float pt) { return static_cast<int>(std::lround(static_cast<double>(pt) * units)); }

}  // namespace qirt::engine
