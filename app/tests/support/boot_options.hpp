#pragma once
// Boot options for a test: the shipped fonts, the test's clock, a fixed day,
// and recovery folders inside the test's own folder.

#include <filesystem>

#include "app/shell/boot.hpp"
#include "fixture.hpp"

namespace qirt::testing {

inline main::BootOptions boot_options(const std::filesystem::path& folder, const ManualClock& clock) {
  main::BootOptions o;
  o.fonts = QIRT_FONTS_DIR;
  o.clock = clock.function();
  o.unix_now = [] { return std::int64_t{1'800'000'000}; };
  o.recovery_folder = folder / "recovery";
  o.recovery_path = folder / "recovery" / "session-1-1.qirt";
  return o;
}

}  // namespace qirt::testing
