#include "app/files/reading_fraction.hpp"

#include <cmath>

namespace qirt::prefs {

float stored_fraction(float fraction) { return std::isfinite(fraction) ? fraction : 0.0f; }

}  // namespace qirt::prefs
