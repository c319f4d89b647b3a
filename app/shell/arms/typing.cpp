// Typed and committed text, the find bar's every-episode switch and the
// script-terms editor.

#include "app/editing/find.hpp"
#include "app/editing/typing.hpp"
#include "app/panels/keywords.hpp"
#include "app/shell/arms.hpp"
#include "app/state/messages/typing.hpp"

namespace qirt::arms {

Task typing(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Typing;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::TypedText:
      if (const auto* m = message.get<msg::TypedText>()) return editing::insert_text(app, m->text);
      return Task::none();
    case MessageTag::PreeditChanged:
      if (auto* m = message.get<msg::PreeditChanged>()) app.ime_preedit = std::move(m->text);
      return Task::none();
    case MessageTag::SetFindEveryEpisode:
      if (const auto* m = message.get<msg::SetFindEveryEpisode>(); m && find::is_open(app)) {
        app.find_every_episode = m->on;
        app.find_focused = true;
        return batch({find::refresh_matches(app, false), gui::task::focus<Message>(gui::WidgetId("find-input"))});
      }
      return Task::none();
    case MessageTag::OpenKeywords:
      return keywords::open_editor(app);
    case MessageTag::KeywordEdited:
      if (const auto* m = message.get<msg::KeywordEdited>()) keywords::edit_keyword(app, *m);
      return Task::none();
    case MessageTag::ResetKeywords:
      keywords::use_usual_words(app);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
