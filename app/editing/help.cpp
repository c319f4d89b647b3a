// Following a guide topic's link: the key is remembered as tried and the
// link hands back the message of the command it names.

#include "app/editing/help.hpp"

#include <algorithm>

#include "app/editing/command_actions.hpp"
#include "app/panels/overlays.hpp"
#include "app/state/messages/notes.hpp"
#include "qirt/editor/editor.hpp"

namespace qirt::help {

Reply open_guide_topic(App& app, std::string_view key) {
  const GuideTopic* topic = find_topic(key);
  if (!topic) return Task::none();
  if (std::find(app.visited_topics.begin(), app.visited_topics.end(), key) == app.visited_topics.end())
    app.visited_topics.emplace_back(key);
  const std::uint8_t kind = topic->action.kind;
  if (kind == no_action_kind) return Task::none();
  app.guide_open = false;
  if (kind == character_profile_kind) {
    const SharedCharacterStats stats = editor::character_stats(app.editor);
    if (!stats || stats->empty()) return Task::none();
    return Message(msg::OpenProfile{stats->front().name});
  }
  if (kind == script_settings_kind) {
    main::close_overlays(app);
    app.settings_open = true;
    app.settings_tab = 0;
    return Task::none();
  }
  std::optional<Message> m = palette::command_message(app, topic->action);
  if (!m) return Task::none();
  return std::move(*m);
}

}  // namespace qirt::help
