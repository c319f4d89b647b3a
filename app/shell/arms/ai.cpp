#include "app/shell/arms.hpp"

namespace qirt::arms {

const std::array<Arm, 8> ai = {nothing, nothing, nothing, nothing, nothing, nothing, nothing, nothing};

}  // namespace qirt::arms
