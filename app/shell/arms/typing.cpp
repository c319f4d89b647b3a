// Typed and committed text and the script-terms editor; the find scope
// joins here with its feature.

#include "app/editing/typing.hpp"
#include "app/panels/keywords.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/messages/typing.hpp"

namespace qirt::arms {

Task typing(App& app, Message& message) {
  switch (message.tag()) {
    case MessageTag::TypedText:
      if (const auto* m = message.get<msg::TypedText>()) return editing::insert_text(app, m->text);
      return Task::none();
    case MessageTag::OpenKeywords:
      return keywords::open_editor(app);
    case MessageTag::KeywordEdited:
      if (const auto* m = message.get<msg::KeywordEdited>()) keywords::edit_keyword(app, *m);
      return Task::none();
    case MessageTag::ResetKeywords:
      keywords::use_usual_words(app);
      return Task::none();
    default:
      return Task::none();
  }
}

}  // namespace qirt::arms
