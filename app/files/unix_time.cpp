/*
 * Reads the system clock in whole seconds, clamping negatives before the unsigned cast would wrap
 * them to huge values.
 */
#include "app/files/unix_time.hpp"

#include <chrono>

namespace qirt::files {

std::uint64_t unix_seconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

}  // namespace qirt::files
