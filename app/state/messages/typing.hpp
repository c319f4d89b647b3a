#pragma once
// Payloads of typed text, the input method, the find scope and script keywords.

#include "app/state/messages/payload.hpp"

namespace qirt::msg {

struct SetFindEveryEpisode { QIRT_PAYLOAD(SetFindEveryEpisode); bool on = false; };
struct TypedText { QIRT_PAYLOAD(TypedText); std::string text; };
struct PreeditChanged { QIRT_PAYLOAD(PreeditChanged); std::string text; };
struct KeywordEdited { QIRT_PAYLOAD(KeywordEdited); std::string text; std::uint8_t urdu_side = 0; std::uint8_t keyword = 0; };

}  // namespace qirt::msg
