// Typed and committed text, the find bar's every-episode switch and the
// script-terms editor.

#include "app/editing/find.hpp"
#include "app/editing/typing.hpp"
#include "app/panels/keywords.hpp"
#include "app/shell/arms.hpp"
#include "app/state/messages/typing.hpp"

namespace qirt::arms {

Task typing(App& app, Message& message) {
  switch (group_tag<group_tags::Typing>(message)) {
    case group_tags::Typing::TypedText:
      if (const auto* m = message.get<msg::TypedText>()) return editing::insert_text(app, m->text);
      return Task::none();
    case group_tags::Typing::PreeditChanged:
      if (auto* m = message.get<msg::PreeditChanged>()) app.ime_preedit = std::move(m->text);
      return Task::none();
    case group_tags::Typing::SetFindEveryEpisode:
      if (const auto* m = message.get<msg::SetFindEveryEpisode>(); m && find::is_open(app)) {
        app.find_every_episode = m->on;
        app.find_focused = true;
        return batch({find::refresh_matches(app, false), gui::task::focus<Message>(gui::WidgetId("find-input"))});
      }
      return Task::none();
    case group_tags::Typing::OpenKeywords:
      return keywords::open_editor(app);
    case group_tags::Typing::KeywordEdited:
      if (const auto* m = message.get<msg::KeywordEdited>()) keywords::edit_keyword(app, *m);
      return Task::none();
    case group_tags::Typing::ResetKeywords:
      keywords::use_usual_words(app);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
