#pragma once
// Payloads of the episodes of a drama serial.

#include "app/state/messages/payload.hpp"

namespace qirt::msg {

struct SwitchEpisode { QIRT_PAYLOAD(SwitchEpisode); std::uint64_t episode = 0; };
struct StepEpisode { QIRT_PAYLOAD(StepEpisode); std::int32_t step = 1; };
struct MoveEpisode { QIRT_PAYLOAD(MoveEpisode); std::int32_t step = 1; };

}  // namespace qirt::msg
