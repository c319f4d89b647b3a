// The folders of app/ stand on one another top-down: app/shell on the feature
// folders, those on app/ui, app/ui on app/state, and app/state on the
// libraries alone. Every `#include "app/..."` outside the tests is read here,
// and one that points up fails, named by file and line.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder's level: a file includes its own level and those below. The
// feature folders share one level, so they may include one another.
constexpr std::array<std::pair<std::string_view, int>, 10> folder_levels{{
    {"state", 0},
    {"ui", 1},
    {"view", 2},
    {"panels", 2},
    {"editing", 2},
    {"files", 2},
    {"reports", 2},
    {"online", 2},
    {"readthrough", 2},
    {"shell", 3},
}};

std::optional<int> level_of(std::string_view folder) {
  for (const auto& [name, level] : folder_levels)
    if (name == folder) return level;
  return std::nullopt;
}

// "view" of "app/view/pages_view.hpp".
std::string_view folder_of(std::string_view app_path) {
  app_path.remove_prefix(std::string_view("app/").size());
  return app_path.substr(0, app_path.find('/'));
}

// The quoted "app/..." path of an include line; none for any other line.
std::optional<std::string_view> included_app_path(std::string_view line) {
  const auto skip_blanks = [&] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  skip_blanks();
  if (!line.starts_with('#')) return std::nullopt;
  line.remove_prefix(1);
  skip_blanks();
  if (!line.starts_with("include")) return std::nullopt;
  line.remove_prefix(std::string_view("include").size());
  skip_blanks();
  if (!line.starts_with("\"app/")) return std::nullopt;
  line.remove_prefix(1);
  const auto end = line.find('"');
  if (end == std::string_view::npos) return std::nullopt;
  return line.substr(0, end);
}

// Why an include from a file of `from` to `to` points up; none when it may stand.
std::optional<std::string> upward(std::string_view from, std::string_view to) {
  const auto a = level_of(from);
  const auto b = level_of(to);
  if (!a) return "app/" + std::string(from) + " is in no layer";
  if (!b) return "app/" + std::string(to) + " is in no layer";
  if (*b > *a) return "app/" + std::string(from) + " may not include app/" + std::string(to);
  return std::nullopt;
}

// Every include under `app` (its tests and the files beside main.cpp left
// out) that points up, as "file:line: why".
std::vector<std::string> upward_includes(const fs::path& app) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(app)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = entry.path().lexically_relative(app);
    const std::string first = relative.begin()->string();
    if (first == "tests" || relative.parent_path().empty()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".hpp" && ext != ".inc") continue;
    std::ifstream in(entry.path());
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
      const auto target = included_app_path(line);
      if (!target) continue;
      if (auto why = upward(first, folder_of(*target)))
        found.push_back("app/" + relative.generic_string() + ":" + std::to_string(number) + ": " + *why);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(Layering, NoIncludeInAppPointsUp) {
  const std::vector<std::string> found = upward_includes(fs::path(QIRT_SOURCE_DIR) / "app");
  std::string listed;
  for (const std::string& f : found) listed += "\n  " + f;
  EXPECT_TRUE(found.empty()) << found.size() << " includes point up:" << listed;
}

TEST(Layering, ReadsIncludeLinesAndRanksFolders) {
  struct Case {
    std::string_view line;
    std::optional<std::string_view> path;
  };
  const Case lines[] = {
      {"#include \"app/state/app.hpp\"", "app/state/app.hpp"},
      {"  #  include \"app/shell/update.hpp\"  // why", "app/shell/update.hpp"},
      {"#include \"qirt/core/model.hpp\"", std::nullopt},
      {"#include <app/state/app.hpp>", std::nullopt},
      {"// #include \"app/shell/update.hpp\"", std::nullopt},
  };
  for (const Case& c : lines) EXPECT_EQ(included_app_path(c.line), c.path) << c.line;

  struct Edge {
    std::string_view from, to;
    bool up;
  };
  const Edge edges[] = {
      {"shell", "editing", false}, {"shell", "state", false}, {"view", "panels", false},
      {"files", "reports", false}, {"view", "ui", false},     {"ui", "state", false},
      {"state", "state", false},   {"editing", "shell", true}, {"readthrough", "shell", true},
      {"ui", "view", true},        {"ui", "shell", true},     {"state", "ui", true},
      {"state", "files", true},    {"state", "shell", true},  {"view", "tests", true},
      {"extras", "state", true},
  };
  for (const Edge& e : edges) EXPECT_EQ(upward(e.from, e.to).has_value(), e.up) << e.from << " -> " << e.to;
}

}  // namespace
