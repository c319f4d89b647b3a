/*
 * Carries the find and replace fields as typed and the options beside them; each text message
 * holds the whole string, not a change to it.
 */
#pragma once
// Payloads of find and replace.

#include "app/state/messages/payload.hpp"

namespace qirt::msg {

struct OpenFind { QIRT_PAYLOAD(OpenFind); std::uint8_t replace = 0; };
struct FindQueryChanged { QIRT_PAYLOAD(FindQueryChanged); std::string text; };
// One message carries all three options, so a sender changing one must fill in the other two, or
// they go out as 0.
struct SetFindOptions { QIRT_PAYLOAD(SetFindOptions); std::uint8_t whole_words = 0, match_case = 0, scope = 0; };
struct ReplaceTextChanged { QIRT_PAYLOAD(ReplaceTextChanged); std::string text; };
struct GoToMatch { QIRT_PAYLOAD(GoToMatch); std::int32_t step = 1; };

}  // namespace qirt::msg
