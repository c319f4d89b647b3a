#pragma once
// Payloads of AI writing help. AiModelsLoaded and AiAnswerReady carry the AI
// service's results and join with the online services.

#include "app/state/messages/payload.hpp"
#include "qirt/online/ai.hpp"
#include "qirt/online/gemini.hpp"

namespace qirt::msg {

struct AiKeyChanged { QIRT_PAYLOAD(AiKeyChanged); std::string text; };
struct SetAiModel { QIRT_PAYLOAD(SetAiModel); std::uint8_t model = 0; };
struct RunAiAction { QIRT_PAYLOAD(RunAiAction); std::uint8_t action = 0; };
struct AiModelsLoaded { QIRT_PAYLOAD(AiModelsLoaded); GeminiResult<std::vector<GeminiModel>> result; };
// With the request it answers: an answer for a request since dropped (the
// key forgotten, another document opened) never lands on a later one.
struct AiAnswerReady { QIRT_PAYLOAD(AiAnswerReady); GeminiResult<std::string> result; AiRequest request; };

}  // namespace qirt::msg
