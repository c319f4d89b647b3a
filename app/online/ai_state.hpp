#pragma once
// AI writing help's part of the application state (the online issue fills it in).

#include <cstdint>
#include <optional>
#include <string>

namespace qirt {

struct AiState {
  std::string key_input;
  std::optional<std::string> key_note;
  std::uint8_t model_choice = 0;  // 0 fast, 1 best
};

}  // namespace qirt
