/*
 * Carries playback commands as single values. Steps are signed, so -1 goes the opposite way to the
 * default 1.
 */
#pragma once
// Payloads of read-through playback.

#include "app/state/messages/payload.hpp"

namespace qirt::msg {

struct StartReading { QIRT_PAYLOAD(StartReading); std::uint8_t from = 0; };
// Compared as an exact float, so two speeds that differ only by rounding make unequal messages.
struct SetReadSpeed { QIRT_PAYLOAD(SetReadSpeed); float speed = 1; };
struct StepReadingLine { QIRT_PAYLOAD(StepReadingLine); std::int32_t step = 1; };
struct StepReadingScene { QIRT_PAYLOAD(StepReadingScene); std::int32_t step = 1; };
struct ReadSceneAloud { QIRT_PAYLOAD(ReadSceneAloud); std::uint64_t scene = 0; };
struct PlayFromLine { QIRT_PAYLOAD(PlayFromLine); std::uint64_t line = 0; };

}  // namespace qirt::msg
