// The episode commands of a drama serial.

#include "app/files/serial.hpp"
#include "app/files/serial_episodes.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/common_steps.hpp"
#include "app/state/messages/episodes.hpp"

namespace qirt::arms {

Task episodes(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Episodes;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::SwitchEpisode:
      if (const auto* m = message.get<msg::SwitchEpisode>()) return serial::switch_episode(app, m->episode);
      return Task::none();
    case MessageTag::StepEpisode:
      if (const auto* m = message.get<msg::StepEpisode>()) return serial::go_to_episode_offset(app, m->step);
      return Task::none();
    case MessageTag::AddEpisode:
      return serial::add_episode(app);
    case MessageTag::DeleteEpisode:
      return serial::delete_episode(app);
    case MessageTag::SwitchToPendingEpisode:
      return serial::switch_to_pending_episode(app);
    case MessageTag::MoveEpisode:
      if (const auto* m = message.get<msg::MoveEpisode>()) return serial::move_episode(app, m->step);
      return Task::none();
    case MessageTag::ToggleEpisodeList:
      main::toggle_with_overlays_closed(app, &App::episode_list_open);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
