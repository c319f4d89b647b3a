// The arm of the update messages: checks, the daily tick, links, the update
// button and the command items.

#include "app/editing/command_actions.hpp"
#include "app/online/updates.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/updates.hpp"

namespace qirt::arms {

Task updates(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Updates;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::CheckForUpdates:
      if (const auto* p = message.get<msg::CheckForUpdates>()) return updates::start_update_check(app, p->asked_by_user);
      return Task::none();
    case MessageTag::UpdateCheckFinished:
      if (auto* p = message.get<msg::UpdateCheckFinished>()) {
        updates::finish_update_check(app, p->asked_by_user, std::move(p->outcome));
      }
      return Task::none();
    case MessageTag::DailyUpdateTick:
      return updates::daily_check_due(app) ? updates::start_update_check(app, 0) : Task::none();
    case MessageTag::SetDailyUpdateCheck:
      if (const auto* p = message.get<msg::SetDailyUpdateCheck>()) {
        app.check_updates = p->on;
        return updates::daily_check_due(app) ? updates::start_update_check(app, 0) : Task::none();
      }
      return Task::none();
    case MessageTag::OpenLink:
      if (const auto* p = message.get<msg::OpenLink>()) {
        updates::open_url(p->address, app.online.open_url);
        if (app.toast && app.toast->action && std::holds_alternative<toast_action::Release>(*app.toast->action)) {
          app.toast.reset();
        }
      }
      return Task::none();
    case MessageTag::GetUpdate:
      if (auto* p = message.get<msg::GetUpdate>()) return main::carry_out(app, updates::get_update(app, std::move(p->release)));
      return Task::none();
    case MessageTag::UpdateDownloadFinished:
      if (auto* p = message.get<msg::UpdateDownloadFinished>()) {
        return updates::install_downloaded_update(app, std::move(p->result));
      }
      return Task::none();
    case MessageTag::RunCommand:
      if (const auto* p = message.get<msg::RunCommand>()) return main::carry_out(app, main::run_menu_action(app, p->item));
      return Task::none();
    case MessageTag::InstallUpdate:
      // Nothing to install on this platform: this copy never updates itself
      // (get_update opens the release's page instead), so no downloaded
      // installer ever waits here.
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
