// Comments and alternate wordings of the script's lines.

#include "app/editing/alternates.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/messages/comments.hpp"

namespace qirt::arms {

Task comments(App& app, Message& message) {
  switch (message.tag()) {
    case MessageTag::KeepAlternate:
      return alternates::keep_alternate(app);
    case MessageTag::CycleAlternate:
      if (const auto* m = message.get<msg::CycleAlternate>()) {
        auto [cycled, task] = alternates::cycle_caret_alternate(app, m->step);
        return cycled ? std::move(task) : Task::none();
      }
      return Task::none();
    case MessageTag::OpenAlternates:
      if (const auto* m = message.get<msg::OpenAlternates>()) return alternates::open_alternates_panel(app, m->block);
      return Task::none();
    case MessageTag::UseAlternate:
      if (const auto* m = message.get<msg::UseAlternate>()) return alternates::use_alternate(app, m->block, m->alternate);
      return Task::none();
    case MessageTag::DeleteAlternate:
      if (const auto* m = message.get<msg::DeleteAlternate>())
        return alternates::delete_alternate(app, m->block, m->alternate);
      return Task::none();
    default:
      // The comment messages join with the comment composer.
      return Task::none();
  }
}

}  // namespace qirt::arms
