/*
 * Joins tasks into one after dropping the empty ones, so [none, a, none] gives back a itself,
 * unbatched.
 */
#include "app/state/task.hpp"

namespace qirt {

Task batch(std::vector<Task> tasks) {
  std::erase_if(tasks, [](const Task& t) { return t.is_none(); });
  if (tasks.empty()) return Task::none();
  if (tasks.size() == 1) return std::move(tasks.front());
  return Task::batch(std::move(tasks));
}

}  // namespace qirt
