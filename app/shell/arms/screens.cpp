#include "app/reports/comparison.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/messages/screens.hpp"

namespace qirt::arms {

Task screens(App& app, Message& message) {
  switch (message.tag()) {
    case MessageTag::GoToComparedBlock:
      if (const auto* m = message.get<msg::GoToComparedBlock>()) return compare::go_to_compared_block(app, m->block);
      return Task::none();
    default:
      return Task::none();
  }
}

}  // namespace qirt::arms
