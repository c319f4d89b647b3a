#pragma once
// Running tasks that need the desktop: a platform that records what it was
// asked and answers message and save dialogs as the test says, and a
// context that runs every job at once on the calling thread.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/state/task.hpp"
#include "qirt/gui/platform.hpp"

namespace qirt::testing {

struct AnsweringPlatform final : gui::Platform {
  std::vector<std::string> asked;          // "prompt: <title>", "save dialog", "close <n>", ...
  std::vector<gui::MessageDialog> dialogs;  // every message dialog shown
  gui::MessageAnswer answer = gui::MessageAnswer::Dismissed;
  std::optional<std::filesystem::path> save_as;  // the save dialog's answer

  std::optional<std::uint64_t> latest_window() override { return 1; }
  void begin_move(std::uint64_t) override { asked.push_back("move"); }
  void toggle_maximize(std::uint64_t) override { asked.push_back("maximize"); }
  void set_mode(std::uint64_t, gui::WindowMode) override {}
  void screenshot(std::uint64_t, std::function<void(gui::Screenshot)>) override {}
  void close(std::uint64_t w) override { asked.push_back("close " + std::to_string(w)); }
  void read_clipboard(std::function<void(std::optional<std::string>)> done) override { done(std::nullopt); }
  void write_clipboard(std::string) override {}
  void open_file(gui::OpenFileDialog, std::function<void(std::optional<std::filesystem::path>)> done) override {
    asked.push_back("open dialog");
    done(std::nullopt);
  }
  void save_file(gui::SaveFileDialog, std::function<void(std::optional<std::filesystem::path>)> done) override {
    asked.push_back("save dialog");
    done(save_as);
  }
  void pick_folder(gui::FolderDialog, std::function<void(std::optional<std::filesystem::path>)> done) override {
    done(std::nullopt);
  }
  void message(gui::MessageDialog d, std::function<void(gui::MessageAnswer)> done) override {
    asked.push_back("prompt: " + d.title);
    dialogs.push_back(d);
    done(answer);
  }
  bool system_is_light() override { return true; }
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

}  // namespace qirt::testing
