/*
 * Runs tasks against a runtime that is both their context and their platform, then compares the
 * messages they send and the platform calls they cause. Work, posted functions and answers are
 * carried out at once on the calling thread, so both lists can be checked as soon as run returns.
 * The window field decides whether the tasks that look for the latest window find one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/state/messages/appearance.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/task_mappers.hpp"
#include "qirt/gui/task.hpp"

namespace qirt::main {
namespace {

// A runtime whose platform writes down what it is asked to do.
class RecordingRuntime final : public gui::TaskContext, public gui::Platform {
 public:
  // Empty until a test sets it, which stands for a program with no window yet.
  std::optional<std::uint64_t> window;
  // Kept across runs in call order, so a test that runs two tasks sees both calls.
  std::vector<std::string> calls;

  // The sink refers to the local list, which holds because nothing here puts work off until after
  // the return.
  std::vector<Message> run(const Task& task) {
    std::vector<Message> out;
    task.start(*this, [&out](Message m) { out.push_back(std::move(m)); }, [] {});
    return out;
  }

  gui::Poster poster() override { return [](std::function<void()> f) { f(); }; }
  void execute(std::function<void()> work) override { work(); }
  // The operation is never built; its task is simply answered with an empty value.
  void operate(std::function<std::unique_ptr<gui::Operation>()>, std::function<void(std::any)> done) override {
    done({});
  }
  gui::Platform& platform() override { return *this; }

  std::optional<uint64_t> latest_window() override { return window; }
  void begin_move(uint64_t w) override { calls.push_back("move " + std::to_string(w)); }
  void toggle_maximize(uint64_t w) override { calls.push_back("maximize " + std::to_string(w)); }
  void set_mode(uint64_t w, gui::WindowMode m) override {
    // A mode other than Fullscreen is written down as windowed.
    calls.push_back((m == gui::WindowMode::Fullscreen ? "full screen " : "windowed ") + std::to_string(w));
  }
  void screenshot(uint64_t w, std::function<void(gui::Screenshot)> done) override {
    calls.push_back("shot " + std::to_string(w));
    // A fixed picture; the screenshot test reads its width of 2 back from the message.
    done(gui::Screenshot{2, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}});
  }
  void close(uint64_t w) override { calls.push_back("close " + std::to_string(w)); }
  // Calls back even with no text, which the clipboard check in the last test relies on.
  void read_clipboard(std::function<void(std::optional<std::string>)> done) override { done(std::nullopt); }
  void write_clipboard(std::string) override {}
  void open_file(gui::OpenFileDialog, std::function<void(std::optional<std::filesystem::path>)> done) override {
    done(std::nullopt);
  }
  void save_file(gui::SaveFileDialog, std::function<void(std::optional<std::filesystem::path>)> done) override {
    done(std::nullopt);
  }
  void pick_folder(gui::FolderDialog, std::function<void(std::optional<std::filesystem::path>)> done) override {
    done(std::nullopt);
  }
  void message(gui::MessageDialog, std::function<void(gui::MessageAnswer)> done) override { done({}); }
  bool system_is_light() override { return true; }
};

TEST(TaskMappers, WindowOperationsGoToTheLatestWindowAndNeedOne) {
  // Holds functions that make a task, not tasks, because each case needs a new one for its run
  // without a window and another for its run with one.
  struct Case { std::function<Task()> task; std::string call; } cases[] = {
      {[] { return with_latest_window(start_window_drag); }, "move 7"},
      {[] { return with_latest_window(toggle_window_maximize); }, "maximize 7"},
      {[] { return with_latest_window(qa::close_window); }, "close 7"},
  };
  for (const Case& c : cases) {
    // A new runtime per case starts with no window and no calls, so the final list can be compared
    // whole.
    RecordingRuntime runtime;
    EXPECT_TRUE(runtime.run(c.task()).empty());
    EXPECT_TRUE(runtime.calls.empty()) << "no window yet: " << c.call;
    // The same command now finds window 7, and that number has to reach the platform call: "move
    // 7" for the first case.
    runtime.window = 7;
    EXPECT_TRUE(runtime.run(c.task()).empty());
    EXPECT_EQ(runtime.calls, std::vector<std::string>{c.call});
  }
}

TEST(TaskMappers, FocusModeTasksCarryTheModeOfTheirOwnCommand) {
  RecordingRuntime runtime;
  runtime.window = 3;
  // Both tasks are built before either runs. If the mode were read from something shared at run
  // time, the two calls would come out the same.
  const Task on = with_latest_window([](std::optional<std::uint64_t> id) { return apply_focus_window_mode(true, id); });
  const Task off = with_latest_window([](std::optional<std::uint64_t> id) { return apply_focus_window_mode(false, id); });
  runtime.run(on);
  runtime.run(off);
  EXPECT_EQ(runtime.calls, (std::vector<std::string>{"full screen 3", "windowed 3"}));
}

TEST(TaskMappers, ScreenshotAnswersWithTheStepsShotName) {
  RecordingRuntime runtime;
  auto shoot = [](std::string name) {
    // The name is captured by value, since the task outlives the call to shoot.
    return with_latest_window([name](std::optional<std::uint64_t> id) { return qa::screenshot_window(name, id); });
  };
  EXPECT_TRUE(runtime.run(shoot("home")).empty()) << "no window, no shot";
  runtime.window = 5;
  const std::vector<Message> first = runtime.run(shoot("home")), second = runtime.run(shoot("settings"));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // These point into first and second, so both lists must stay alive while the fields are read.
  const auto* a = first[0].get<msg::QaScreenshotTaken>();
  const auto* b = second[0].get<msg::QaScreenshotTaken>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->shot, "home");
  EXPECT_EQ(b->shot, "settings");
  EXPECT_EQ(a->screenshot.width, 2u);
}

TEST(TaskMappers, ValuesBecomeOneMessage) {
  // The flag travels as a number: true becomes 1 and false becomes 0.
  EXPECT_EQ(system_theme_message(true), Message(msg::SystemThemeChanged{1}));
  EXPECT_EQ(system_theme_message(false), Message(msg::SystemThemeChanged{0}));
  EXPECT_EQ(close_request_message(9), Message(msg::CloseRequested{9}));
  EXPECT_EQ(editing::paste_message(std::nullopt), Message(msg::PasteText{std::nullopt})) << "sent with no text too";
  EXPECT_EQ(editing::paste_message("چائے"), Message(msg::PasteText{"چائے"}));
  RecordingRuntime runtime;
  // Goes through the whole path: the runtime answers with no text, map hands that to
  // paste_message, and one PasteText without text comes out.
  EXPECT_EQ(runtime.run(gui::clipboard::read().map(editing::paste_message)),
            std::vector<Message>{msg::PasteText{std::nullopt}})
      << "an empty clipboard still answers";
}

}  // namespace
}  // namespace qirt::main
