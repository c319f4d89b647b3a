#pragma once
// Payloads of update checks, links and command items. UpdateCheckFinished,
// GetUpdate and UpdateDownloadFinished carry the online services' release
// records and join with them.

#include "app/state/command_item.hpp"
#include "app/state/messages/payload.hpp"
#include "qirt/online/updates.hpp"

namespace qirt::msg {

struct CheckForUpdates { QIRT_PAYLOAD(CheckForUpdates); std::uint8_t asked_by_user = 0; };
struct SetDailyUpdateCheck { QIRT_PAYLOAD(SetDailyUpdateCheck); bool on = false; };
struct OpenLink { QIRT_PAYLOAD(OpenLink); std::string address; };
struct UpdateCheckFinished {
  QIRT_PAYLOAD(UpdateCheckFinished);
  Result<std::optional<UpdateInfo>> outcome;  // a newer release, none, or a failure text
  std::uint8_t asked_by_user = 0;
};
struct GetUpdate { QIRT_PAYLOAD(GetUpdate); UpdateInfo release; };
struct UpdateDownloadFinished { QIRT_PAYLOAD(UpdateDownloadFinished); Result<PreparedUpdate> result; };
struct RunCommand { QIRT_PAYLOAD(RunCommand); CommandItem item; };

}  // namespace qirt::msg
