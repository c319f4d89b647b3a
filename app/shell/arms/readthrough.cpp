#include "app/shell/arms.hpp"

namespace qirt::arms {

namespace {
constexpr std::array<Arm, 33> none_yet() {
  std::array<Arm, 33> table{};
  for (auto& arm : table) arm = nothing;
  return table;
}
}  // namespace

const std::array<Arm, 33> readthrough = none_yet();

}  // namespace qirt::arms
