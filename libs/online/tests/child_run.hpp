#pragma once
// Runs this test program again in a child with some of its own tests (a gtest
// filter) and a changed environment, for what must not touch the test
// process itself: a private D-Bus session and keyring, a QA run, no keyring.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "qirt/online/process.hpp"

namespace qirt::testing {

struct ChildRun {
  int exit_code = -1;
  std::string output;
};

// `prefix` runs before the program (e.g. a dbus-run-session wrapper), and
// `environment` is set in the child only.
inline ChildRun run_self(const std::vector<std::string>& prefix, const std::string& filter,
                         const std::vector<std::pair<std::string, std::string>>& environment) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> argv = {"/usr/bin/env"};
  for (const auto& [name, value] : environment) argv.push_back(name + "=" + value);
  for (const auto& p : prefix) argv.push_back(p);
  argv.push_back(self);
  argv.push_back("--gtest_filter=" + filter);
  ProcessSpec spec;
  spec.argv = std::move(argv);
  spec.stdout_cap = 4 << 20;
  spec.stderr_cap = 1 << 20;
  spec.time_limit = std::chrono::seconds(60);
  const auto r = process::run(spec);
  if (!r) return {-1, r.error().text};
  return {r->end == ProcessEnd::Exited ? r->exit_code : -1, r->out + r->err};
}

// A fresh folder under the temporary folder, for a child's HOME and XDG dirs.
inline std::filesystem::path fresh_folder(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

inline std::vector<std::pair<std::string, std::string>> private_home(const std::filesystem::path& home) {
  for (const char* sub : {"data", "config", "cache", "run"}) std::filesystem::create_directories(home / sub);
  std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
  return {{"HOME", home.string()},
          {"XDG_DATA_HOME", (home / "data").string()},
          {"XDG_CONFIG_HOME", (home / "config").string()},
          {"XDG_CACHE_HOME", (home / "cache").string()},
          {"XDG_RUNTIME_DIR", (home / "run").string()}};
}

}  // namespace qirt::testing
