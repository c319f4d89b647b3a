#pragma once
// The scripted QA run's state (its steps are a later issue's).

#include <cstdint>
#include <filesystem>

namespace qirt {

struct QaRun {
  std::filesystem::path folder;  // where the screenshots go
  std::uint64_t step = 0;
};

}  // namespace qirt
