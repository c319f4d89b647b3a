#pragma once
// Where a task scrolls the scrollable with a given id: the operations it
// starts are run against a stand-in that records the offsets asked for.

#include <optional>
#include <string>
#include <vector>

#include "../support/tasks.hpp"

namespace qirt::testing {

class ScrollProbe final : public gui::TaskContext {
 public:
  explicit ScrollProbe(std::string id) : id_(std::move(id)) {}
  gui::Poster poster() override {
    return [](std::function<void()> f) { f(); };
  }
  void execute(std::function<void()> work) override { work(); }
  void operate(std::function<std::unique_ptr<gui::Operation>()> make, std::function<void(std::any)> done) override {
    auto op = make();
    const gui::WidgetId id(id_);
    Recorder state(offsets);
    op->scrollable(state, &id, {}, {}, {});
    done({});
  }
  gui::Platform& platform() override { throw std::logic_error("no platform in immediate tasks"); }

  // The vertical offsets the task scrolled to, in order.
  std::vector<float> offsets;

 private:
  struct Recorder final : gui::ScrollableState {
    explicit Recorder(std::vector<float>& sink) : out(sink) {}
    void snap_to(gui::RelativeOffset) override {}
    void scroll_to(gui::AbsoluteOffset o) override {
      if (o.y) out.push_back(*o.y);
    }
    void scroll_by(gui::AbsoluteOffset, const gui::Rectangle&, const gui::Rectangle&) override {}
    std::vector<float>& out;
  };
  std::string id_;
};

// The last vertical offset `task` scrolls `id` to, when it scrolls it.
inline std::optional<float> scrolled_to(const Task& task, const std::string& id) {
  ScrollProbe probe(id);
  task.start(probe, [](Message) {}, [] {});
  if (probe.offsets.empty()) return std::nullopt;
  return probe.offsets.back();
}

}  // namespace qirt::testing
