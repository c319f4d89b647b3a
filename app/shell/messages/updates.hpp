#pragma once
// Payloads of update checks, links and command items. UpdateCheckFinished,
// GetUpdate and UpdateDownloadFinished carry the online services' release
// records and join with them.

#include "app/shell/command_item.hpp"
#include "app/shell/messages/payload.hpp"

namespace qirt::msg {

struct CheckForUpdates { QIRT_PAYLOAD(CheckForUpdates); std::uint8_t asked_by_user = 0; };
struct SetDailyUpdateCheck { QIRT_PAYLOAD(SetDailyUpdateCheck); bool on = false; };
struct OpenLink { QIRT_PAYLOAD(OpenLink); std::string address; };
struct RunCommand { QIRT_PAYLOAD(RunCommand); CommandItem item; };

}  // namespace qirt::msg
