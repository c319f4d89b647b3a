#pragma once
// The update check's part of the application state (the online issue fills it in).

#include <cstdint>
#include <string>

namespace qirt {

struct UpdateState {
  // 0 idle, 1 checking; further states carry the release's texts.
  std::uint8_t phase = 0;
  bool operator==(const UpdateState&) const = default;
};

}  // namespace qirt
