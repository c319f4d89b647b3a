#pragma once
// The tasks that update returns: toolkit work whose results come back as messages.

#include <vector>

#include "app/state/message.hpp"
#include "qirt/gui/task.hpp"

namespace qirt {

using Task = gui::Task<Message>;

// The tasks in order, as one; none when all are none, the one when only one is left.
Task batch(std::vector<Task> tasks);

}  // namespace qirt
