#pragma once
// The application's half of the update check: when a check is due, starting
// and finishing one, and the update button. Its messages' arm is
// app/shell/arms/updates.cpp.

#include <string>
#include <utility>

#include "app/state/app.hpp"

namespace qirt::updates {

bool daily_check_due(const App& app);
Task start_update_check(App& app, std::uint8_t manual);
void finish_update_check(App& app, std::uint8_t manual, Result<std::optional<UpdateInfo>> outcome);
// The update button: a download where this copy could install one, else the
// release's page, handed back as OpenLink.
Reply get_update(App& app, UpdateInfo release);
Task install_downloaded_update(App& app, Result<PreparedUpdate> result);
// The update button for a found release: its label and its message.
std::pair<std::string, Message> update_action_message(bool urdu_interface, const UpdateInfo& release);

}  // namespace qirt::updates
