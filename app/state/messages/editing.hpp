/*
 * Carries script settings and edits as small values. The settings with several choices travel as
 * bytes, not as enums, so sender and handler must agree on the numbers; the compiler does not
 * check them.
 */
#pragma once
// Payloads of editing and the script settings.

#include "app/state/messages/payload.hpp"

namespace qirt::msg {

struct SetPaper { QIRT_PAYLOAD(SetPaper); std::uint8_t paper = 0; };
struct SetSceneNumbers { QIRT_PAYLOAD(SetSceneNumbers); bool on = false; };
struct SetEpisodeHeader { QIRT_PAYLOAD(SetEpisodeHeader); bool on = false; };
struct SetScenePerPage { QIRT_PAYLOAD(SetScenePerPage); bool on = false; };
struct SetNumerals { QIRT_PAYLOAD(SetNumerals); std::uint8_t numerals = 0; };
struct SetUrduFace { QIRT_PAYLOAD(SetUrduFace); std::uint8_t face = 0; };
struct SetScriptFormat { QIRT_PAYLOAD(SetScriptFormat); std::uint8_t format = 0; };
struct SetUrduSpacing { QIRT_PAYLOAD(SetUrduSpacing); std::uint8_t spacing = 0; };
struct SetScriptLanguage { QIRT_PAYLOAD(SetScriptLanguage); std::uint8_t language = 0; };
struct SetBlockKind { QIRT_PAYLOAD(SetBlockKind); std::uint8_t kind = 0; };
// Equality compares the bytes themselves, so bold 1 and bold 2 are different messages even though
// both are nonzero.
struct ToggleEmphasis { QIRT_PAYLOAD(ToggleEmphasis); std::uint8_t bold = 0, italic = 0, underline = 0; };
struct AcceptCompletion { QIRT_PAYLOAD(AcceptCompletion); std::uint64_t suggestion = 0; };
// Absent text and an empty string are distinct states, so a handler must test the optional before
// reading it.
struct PasteText { QIRT_PAYLOAD(PasteText); std::optional<std::string> text; };

}  // namespace qirt::msg
