#pragma once

#include <cstdint>

namespace qirt::files {

// The wall clock in Unix seconds; 0 when it reads before 1970.
std::uint64_t unix_seconds();

}  // namespace qirt::files
