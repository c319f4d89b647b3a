/*
 * Message payloads that own their text and name title fields and versions by number, so they hold
 * no reference into the document.
 */
#pragma once
// Payloads of the title page and the saved versions.

#include "app/state/messages/payload.hpp"

namespace qirt::msg {

struct SetTitleFieldText { QIRT_PAYLOAD(SetTitleFieldText); std::string text; std::uint64_t field_kind = 0; };
// Alignment 3 means none.
struct SetTitleFieldStyle { QIRT_PAYLOAD(SetTitleFieldStyle); std::optional<std::uint8_t> size; std::optional<std::uint8_t> alignment; };
struct GoToTitleField { QIRT_PAYLOAD(GoToTitleField); std::uint64_t field_kind = 0; std::uint8_t create = 0; };
struct StartRenameVersion { QIRT_PAYLOAD(StartRenameVersion); std::uint64_t version = 0; };
// Carries no version number, unlike StartRenameVersion, so the receiver must already know which
// version is being renamed.
struct VersionNameChanged { QIRT_PAYLOAD(VersionNameChanged); std::string text; };
struct DeleteVersion { QIRT_PAYLOAD(DeleteVersion); std::uint64_t version = 0; };
struct RestoreVersion { QIRT_PAYLOAD(RestoreVersion); std::uint64_t version = 0; };
struct PreviewVersion { QIRT_PAYLOAD(PreviewVersion); std::uint64_t version = 0; };

}  // namespace qirt::msg
