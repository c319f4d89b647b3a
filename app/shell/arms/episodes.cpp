// The episode commands of a drama serial.

#include "app/files/serial.hpp"
#include "app/files/serial_episodes.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/common_steps.hpp"
#include "app/state/messages/episodes.hpp"

namespace qirt::arms {

Task episodes(App& app, Message& message) {
  switch (group_tag<group_tags::Episodes>(message)) {
    case group_tags::Episodes::SwitchEpisode:
      if (const auto* m = message.get<msg::SwitchEpisode>()) return serial::switch_episode(app, m->episode);
      return Task::none();
    case group_tags::Episodes::StepEpisode:
      if (const auto* m = message.get<msg::StepEpisode>()) return serial::go_to_episode_offset(app, m->step);
      return Task::none();
    case group_tags::Episodes::AddEpisode:
      return serial::add_episode(app);
    case group_tags::Episodes::DeleteEpisode:
      return serial::delete_episode(app);
    case group_tags::Episodes::SwitchToPendingEpisode:
      return serial::switch_to_pending_episode(app);
    case group_tags::Episodes::MoveEpisode:
      if (const auto* m = message.get<msg::MoveEpisode>()) return serial::move_episode(app, m->step);
      return Task::none();
    case group_tags::Episodes::ToggleEpisodeList:
      main::toggle_with_overlays_closed(app, &App::episode_list_open);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
