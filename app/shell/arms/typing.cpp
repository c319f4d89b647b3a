// Typed and committed text; the find scope and the keyword editor join here
// with their features.

#include "app/editing/typing.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/messages/typing.hpp"

namespace qirt::arms {

Task typing(App& app, Message& message) {
  switch (message.tag()) {
    case MessageTag::TypedText:
      if (const auto* m = message.get<msg::TypedText>()) return editing::insert_text(app, m->text);
      return Task::none();
    default:
      return Task::none();
  }
}

}  // namespace qirt::arms
