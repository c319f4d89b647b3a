#pragma once
// Boot: the whole application state and the first task, before the window is
// first drawn. Everything boot reads from outside comes in `BootOptions`, so
// a test can boot with its own folders and clock.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/state/app.hpp"

namespace qirt::main {

struct BootOptions {
  std::vector<std::string> args;  // after the program's own name; only the first counts
  std::filesystem::path fonts;
  bool system_urdu = false;
  std::optional<std::filesystem::path> prefs_path;       // none: no configuration folder
  std::optional<std::filesystem::path> recovery_path;    // this run's recovery copy
  std::optional<std::filesystem::path> recovery_folder;  // where earlier runs left theirs
  std::optional<std::filesystem::path> qa_folder;        // QIRT_QA's folder, made
  std::function<gui::ClockInstant()> clock = [] { return gui::Clock::now(); };
  std::function<std::int64_t()> unix_now;  // seconds, for the daily check; none: the system clock
  // The document laid out only as far as its first screen, the rest once the
  // window is first drawn (the program's own start; a test asks for it).
  bool opening_first = false;
};

// The options of this process: its arguments, the environment and the per-user folders.
BootOptions boot_options(int argc, char** argv, std::filesystem::path fonts);

// The built-in bilingual sample script (Fountain text).
std::string_view sample_script();

std::pair<App, Task> boot(BootOptions options);

}  // namespace qirt::main
