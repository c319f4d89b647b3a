#pragma once
// Runs a task whose work is immediate (done, batch, map) and collects the
// messages it emits; anything that needs a window or a thread emits nothing.

#include <vector>

#include "app/state/task.hpp"

namespace qirt::testing {

class ImmediateContext final : public gui::TaskContext {
 public:
  gui::Poster poster() override {
    return [](std::function<void()> f) { f(); };
  }
  void execute(std::function<void()> work) override { work(); }
  void operate(std::function<std::unique_ptr<gui::Operation>()>, std::function<void(std::any)> done) override {
    ++operations;
    done({});
  }
  gui::Platform& platform() override { throw std::logic_error("no platform in immediate tasks"); }
  int operations = 0;
};

inline std::vector<Message> emitted(const Task& task, int* operations = nullptr) {
  ImmediateContext ctx;
  std::vector<Message> out;
  task.start(ctx, [&out](Message m) { out.push_back(std::move(m)); }, [] {});
  if (operations) *operations = ctx.operations;
  return out;
}

}  // namespace qirt::testing
