#pragma once
// Payloads of the settings panels, the command bar and the interface language.

#include "app/state/messages/payload.hpp"

namespace qirt::msg {

struct SetInterfaceLanguage { QIRT_PAYLOAD(SetInterfaceLanguage); std::uint8_t urdu = 0; };
struct SetSettingsTab { QIRT_PAYLOAD(SetSettingsTab); std::uint8_t tab = 0; };
struct OpenWebPage { QIRT_PAYLOAD(OpenWebPage); std::string address; };
struct CommandQueryChanged { QIRT_PAYLOAD(CommandQueryChanged); std::string text; };
struct MoveCommandSelection { QIRT_PAYLOAD(MoveCommandSelection); std::int32_t step = 1; };
struct RunCommandRow { QIRT_PAYLOAD(RunCommandRow); std::optional<std::uint64_t> row; };

}  // namespace qirt::msg
