#pragma once
// Running tasks that need the desktop: a platform that records what it was
// asked and answers message and file dialogs as the test says, and a
// context that runs every job at once on the calling thread.

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/update.hpp"
#include "app/state/task.hpp"
#include "qirt/gui/platform.hpp"

namespace qirt::testing {

// One file dialog as the platform was asked to show it.
struct AskedFileDialog {
  std::string kind;  // "open", "save" or "folder"
  std::optional<std::filesystem::path> folder;
  std::string suggested_name;
};

struct AnsweringPlatform final : gui::Platform {
  std::vector<std::string> asked;          // "prompt: <title>", "save dialog", "close <n>", ...
  std::vector<gui::MessageDialog> dialogs;  // every message dialog shown
  gui::MessageAnswer answer = gui::MessageAnswer::Dismissed;
  std::optional<std::filesystem::path> save_as;  // the save dialog's answer once file_answers is empty
  std::vector<AskedFileDialog> file_dialogs;       // every file dialog shown
  std::deque<std::filesystem::path> file_answers;  // given to file dialogs in turn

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
    file_dialogs.push_back({"open", d.folder, {}});
    done(next_answer(std::nullopt));
  }
  void save_file(gui::SaveFileDialog d, std::function<void(std::optional<std::filesystem::path>)> done) override {
    asked.push_back("save dialog");
    file_dialogs.push_back({"save", d.folder, d.suggested_name});
    done(next_answer(save_as));
  }
  void pick_folder(gui::FolderDialog d, std::function<void(std::optional<std::filesystem::path>)> done) override {
    file_dialogs.push_back({"folder", d.folder, {}});
    done(next_answer(std::nullopt));
  }
  void message(gui::MessageDialog d, std::function<void(gui::MessageAnswer)> done) override {
    asked.push_back("prompt: " + d.title);
    dialogs.push_back(d);
    done(answer);
  }
  bool system_is_light() override { return true; }

 private:
  std::optional<std::filesystem::path> next_answer(std::optional<std::filesystem::path> otherwise) {
    if (file_answers.empty()) return otherwise;
    std::filesystem::path p = std::move(file_answers.front());
    file_answers.pop_front();
    return p;
  }
};

struct DialogContext final : gui::TaskContext {
  AnsweringPlatform desk;
  gui::Poster poster() override {
    return [](std::function<void()> f) { f(); };
  }
  void execute(std::function<void()> work) override { work(); }
  void operate(std::function<std::unique_ptr<gui::Operation>()>, std::function<void(std::any)> done) override {
    done({});
  }
  gui::Platform& platform() override { return desk; }

  std::vector<Message> run(const Task& task) {
    std::vector<Message> out;
    task.start(*this, [&out](Message m) { out.push_back(std::move(m)); }, [] {});
    return out;
  }
};

// The message through `main::update`, then every message its task sends, and
// theirs, a few rounds deep (a dialog's answer, a background job's result).
inline void press(App& app, DialogContext& ctx, Message message) {
  std::vector<Message> round{std::move(message)};
  for (int depth = 0; depth < 6 && !round.empty(); ++depth) {
    std::vector<Message> next;
    for (Message& m : round)
      for (Message& sent : ctx.run(main::update(app, std::move(m)))) next.push_back(std::move(sent));
    round = std::move(next);
  }
}

}  // namespace qirt::testing
