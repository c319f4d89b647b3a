#pragma once
// The scripted QA run's part of the state (the run itself is app/shell/qa.hpp):
// where its screenshots go, the shot it waits to take and how far it got.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qirt {

struct QaRun {
  std::filesystem::path folder;             // where the screenshots go
  std::optional<std::string> pending_shot;  // taken at the next tick
  bool settling = false;                    // the shot waits one more tick for the window to settle
  std::uint64_t probe_block = 0;            // the block the key probe watches
  std::optional<std::string> probe_text;    // its text when the probe was set
  std::uint64_t step = 0;                   // steps run so far
  bool rail_restore = false;                // the home steps showed the hidden sidebar
  std::uint8_t rail_before = 2;             // sidebar shown (1) or hidden (0) before its steps; 2 unknown
  bool operator==(const QaRun&) const = default;
};

}  // namespace qirt
