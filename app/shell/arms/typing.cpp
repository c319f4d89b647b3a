// Typed and committed text and the find bar's every-episode switch; the
// keyword editor joins here with its feature.

#include "app/editing/find.hpp"
#include "app/editing/typing.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/messages/typing.hpp"

namespace qirt::arms {

Task typing(App& app, Message& message) {
  switch (message.tag()) {
    case MessageTag::TypedText:
      if (const auto* m = message.get<msg::TypedText>()) return editing::insert_text(app, m->text);
      return Task::none();
    case MessageTag::SetFindEveryEpisode:
      if (const auto* m = message.get<msg::SetFindEveryEpisode>(); m && find::is_open(app)) {
        app.find_every_episode = m->on;
        app.find_focused = true;
        return batch({find::refresh_matches(app, false), gui::task::focus<Message>(gui::WidgetId("find-input"))});
      }
      return Task::none();
    default:
      return Task::none();
  }
}

}  // namespace qirt::arms
