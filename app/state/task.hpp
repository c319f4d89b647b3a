#pragma once
// The tasks that update returns: toolkit work whose results come back as messages.

#include <variant>
#include <vector>

#include "app/state/message.hpp"
#include "qirt/gui/task.hpp"

namespace qirt {

using Task = gui::Task<Message>;

// The tasks in order, as one; none when all are none, the one when only one is left.
Task batch(std::vector<Task> tasks);

// What a handler below the dispatch hands back when its work may be another
// message's: its task, or that message, which the dispatch handles at once in
// its place (`main::carry_out`), as the button a key, a link or a card stands for.
using Reply = std::variant<Task, Message>;

}  // namespace qirt
