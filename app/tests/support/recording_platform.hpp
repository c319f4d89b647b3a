#pragma once
// A platform that records what tasks ask of it and answers the dialogs as a
// test tells it, and a context that runs tasks at once over it: a control is
// pressed through `main::update`, its dialog answered, and the messages the
// task sends go back through `main::update` as the window would send them.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/state/app.hpp"
#include "app/shell/update.hpp"

namespace qirt::testing {

// One file dialog as the platform was asked to show it.
struct AskedDialog {
  std::string kind;  // "open", "save" or "folder"
  std::optional<std::filesystem::path> folder;
  std::string suggested_name;
};

struct RecordingPlatform final : gui::Platform {
  std::vector<std::string> asked;    // windows, the open dialog and prompts, in order
  std::vector<std::string> buttons;  // of the last message dialog
  gui::MessageAnswer answer = gui::MessageAnswer::Dismissed;
  std::vector<AskedDialog> dialogs;               // every file dialog
  std::deque<std::filesystem::path> file_answers;  // given to file dialogs in turn; none when empty

  std::optional<std::uint64_t> latest_window() override { return 1; }
  void begin_move(std::uint64_t) override { asked.push_back("move"); }
  void toggle_maximize(std::uint64_t) override { asked.push_back("maximize"); }
  void set_mode(std::uint64_t, gui::WindowMode) override {}
  void screenshot(std::uint64_t, std::function<void(gui::Screenshot)>) override {}
  void close(std::uint64_t w) override { asked.push_back("close " + std::to_string(w)); }
  void read_clipboard(std::function<void(std::optional<std::string>)> done) override { done(std::nullopt); }
  void write_clipboard(std::string) override {}
  void open_file(gui::OpenFileDialog d, std::function<void(std::optional<std::filesystem::path>)> done) override {
    asked.push_back("open dialog");
    dialogs.push_back({"open", d.folder, {}});
    done(next_answer());
  }
  void save_file(gui::SaveFileDialog d, std::function<void(std::optional<std::filesystem::path>)> done) override {
    dialogs.push_back({"save", d.folder, d.suggested_name});
    done(next_answer());
  }
  void pick_folder(gui::FolderDialog d, std::function<void(std::optional<std::filesystem::path>)> done) override {
    dialogs.push_back({"folder", d.folder, {}});
    done(next_answer());
  }
  void message(gui::MessageDialog d, std::function<void(gui::MessageAnswer)> done) override {
    asked.push_back("prompt: " + d.title);
    buttons = d.buttons;
    done(answer);
  }
  bool system_is_light() override { return true; }

 private:
  std::optional<std::filesystem::path> next_answer() {
    if (file_answers.empty()) return std::nullopt;
    std::filesystem::path p = std::move(file_answers.front());
    file_answers.pop_front();
    return p;
  }
};

struct RecordingContext final : gui::TaskContext {
  RecordingPlatform platform_;
  gui::Poster poster() override { return [](std::function<void()> f) { f(); }; }
  void execute(std::function<void()> work) override { work(); }
  void operate(std::function<std::unique_ptr<gui::Operation>()>, std::function<void(std::any)> done) override { done({}); }
  gui::Platform& platform() override { return platform_; }
};

inline std::vector<Message> run(RecordingContext& ctx, const Task& t) {
  std::vector<Message> out;
  t.start(ctx, [&out](Message m) { out.push_back(std::move(m)); }, [] {});
  return out;
}

// The message through `main::update`, then every message its task sends, and
// theirs, a few rounds deep (a dialog's answer, a background job's result).
inline void press(App& app, RecordingContext& ctx, Message message) {
  std::vector<Message> round{std::move(message)};
  for (int depth = 0; depth < 6 && !round.empty(); ++depth) {
    std::vector<Message> next;
    for (Message& m : round)
      for (Message& sent : run(ctx, main::update(app, std::move(m)))) next.push_back(std::move(sent));
    round = std::move(next);
  }
}

}  // namespace qirt::testing
