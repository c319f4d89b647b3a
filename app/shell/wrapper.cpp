#include "app/shell/update.hpp"

namespace qirt::main {

Task update(App& app, Message message) {
  Task task = qirt::update(app, std::move(message));
  if (app.queued_tasks.empty()) return task;
  std::vector<Task> all;
  all.reserve(app.queued_tasks.size() + 1);
  all.push_back(std::move(task));
  for (Task& q : app.queued_tasks) all.push_back(std::move(q));
  app.queued_tasks.clear();
  return batch(std::move(all));
}

}  // namespace qirt::main
