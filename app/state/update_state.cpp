/*
 * Prints an update phase by its name.
 */
#include "app/state/update_state.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& os, UpdateState::Phase phase) {
  // Must keep the order of Phase, whose value is the index: Available is 3, the fourth name.
  constexpr std::string_view names[] = {"Idle", "Checking", "UpToDate", "Available", "Downloading", "Failed"};
  return os << names[static_cast<std::size_t>(phase)];
}

}  // namespace qirt
