#pragma once
// Runs the tasks an update returns, as the runtime would, and hands every
// message they give back to `main::update` until nothing is left.

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "app/shell/update.hpp"

namespace qirt::testing {

class TaskRunner final : public gui::TaskContext {
 public:
  gui::Poster poster() override {
    return [this](std::function<void()> f) {
      std::lock_guard lock(mutex_);
      posted_.push_back(std::move(f));
    };
  }
  void execute(std::function<void()> work) override { std::thread(std::move(work)).detach(); }
  void operate(std::function<std::unique_ptr<gui::Operation>()>, std::function<void(std::any)> done) override {
    done(std::any());
  }
  gui::Platform& platform() override { std::abort(); }

  // The messages of one task, in order, without handling them.
  std::vector<Message> messages_of(const Task& task, std::chrono::seconds timeout = std::chrono::seconds(30)) {
    std::vector<Message> out;
    if (task.is_none()) return out;
    bool finished = false;
    task.start(*this, [&](Message m) { out.push_back(std::move(m)); }, [&] { finished = true; });
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!finished && std::chrono::steady_clock::now() < until) {
      std::deque<std::function<void()>> ready;
      {
        std::lock_guard lock(mutex_);
        ready.swap(posted_);
      }
      for (auto& f : ready) f();
      if (ready.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return out;
  }

  // Runs the task and handles what it gives, and what those give, to the end.
  // Every handled message is kept in `handled`.
  void settle(App& app, const Task& task) {
    for (Message& m : messages_of(task)) {
      handled.push_back(m);
      settle(app, main::update(app, std::move(m)));
    }
  }

  std::vector<Message> handled;

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace qirt::testing
