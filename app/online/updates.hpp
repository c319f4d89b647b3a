#pragma once
// The application's half of the update check: when a check is due, starting
// and finishing one, the update button, and the arms of the update messages.

#include <string>
#include <utility>

#include "app/state/app.hpp"

namespace qirt::updates {

bool daily_check_due(const App& app);
Task start_update_check(App& app, std::uint8_t manual);
void finish_update_check(App& app, std::uint8_t manual, Result<std::optional<UpdateInfo>> outcome);
Task get_update(App& app, UpdateInfo release);
Task install_downloaded_update(App& app, Result<PreparedUpdate> result);
// The update button for a found release: its label and its message.
std::pair<std::string, Message> update_action_message(bool urdu_interface, const UpdateInfo& release);

}  // namespace qirt::updates
