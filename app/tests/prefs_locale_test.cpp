/*
 * Puts the preferences file through a decimal-comma locale, threads saving to one path at once,
 * and contents that cannot be read. Each test works in its own TempFolder, and the first two share
 * sample_prefs. The locale test builds its locale with localedef, switches the whole process to it
 * while formatting and parsing, and switches back before checking the results.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "app/files/prefs_file.hpp"
#include "support/fixture.hpp"

extern char** environ;

namespace qirt {
namespace {

// Builds a comma-decimal locale into `folder`; false when the system cannot.
bool make_comma_locale(const std::filesystem::path& folder) {
  // LOCPATH is searched for a folder named like the locale, so this must match the name given to
  // setlocale. The slash in the path makes localedef write there instead of into the system's
  // locale archive.
  const std::string out = (folder / "de_DE.UTF-8").string();
  const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", out.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "localedef", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  ::waitpid(child, &status, 0);
  return std::filesystem::exists(out);
}

Prefs sample_prefs() {
  Prefs p;
  p.zoom = 1.1f;
  p.rail_width = 300.0f;
  p.window = WindowSize{1280.0f, 800.0f};
  p.recent = {"/scripts/rain.qirt"};
  p.place = {ReadingPlace{std::nullopt, 3, 7, 0.5f, "/scripts/rain.qirt"}};
  return p;
}

// The toolkit sets LC_NUMERIC from the environment; the file must not follow it.
TEST(PrefsLocale, ACommaDecimalLocaleWritesPoints) {
  testing::TempFolder folder("qirt-prefs-locale");
  if (!make_comma_locale(folder.path)) GTEST_SKIP() << "no locale sources to build a comma-decimal locale";
  ::setenv("LOCPATH", folder.path.c_str(), 1);
  const bool active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  char probe[16];
  // A successful setlocale is not enough: only a printed 0,5 proves the comma is in force.
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  const bool comma = active && std::string(probe) == "0,5";
  const Prefs p = sample_prefs();
  const std::string text = prefs::format_prefs(p);
  const Prefs back = prefs::parse_prefs(text, false);
  // The locale is process-wide and GTEST_SKIP returns, so it goes back before the next early exit.
  std::setlocale(LC_NUMERIC, "C");
  ::unsetenv("LOCPATH");
  if (!comma) GTEST_SKIP() << "the built locale did not take effect";
  EXPECT_NE(text.find("zoom=1.1\n"), std::string::npos) << text;
  // A decimal comma here would split the value, since commas also separate the fields of a place.
  EXPECT_NE(text.find(",0.500\t"), std::string::npos) << text;
  EXPECT_TRUE(prefs::same_prefs(back, p)) << text;
}

// Writers racing on one file leave one of their whole files and no temporary.
TEST(PrefsLocale, RacingWritersLeaveAWholeFile) {
  testing::TempFolder folder("qirt-prefs-race");
  const auto path = folder.path / "prefs.txt";
  std::vector<Prefs> versions;
  for (std::uint32_t goal : {100u, 200u, 300u, 400u}) {
    Prefs p = sample_prefs();
    p.daily_goal = goal;
    // With the sample's own path this makes eleven, within the twelve the reader keeps, so nothing
    // is cut on reading back.
    for (int i = 0; i < 10; ++i) p.recent.push_back("/scripts/long/path/number/" + std::to_string(goal + i) + ".qirt");
    versions.push_back(p);
  }
  std::vector<std::thread> writers;
  // Each thread copies its Prefs but refers to path, which outlives the threads because they are
  // joined below.
  for (const Prefs& p : versions)
    writers.emplace_back([&path, p] {
      for (int i = 0; i < 20; ++i) (void)prefs::save_prefs(path, p);
    });
  for (auto& w : writers) w.join();
  const Prefs read = prefs::load_prefs(path, false);
  bool whole = false;
  for (const Prefs& p : versions) whole = whole || prefs::same_prefs(read, p);
  EXPECT_TRUE(whole);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), std::filesystem::directory_iterator()), 1);
}

// A prefs file the run could not read is left for the writer, never replaced by defaults.
TEST(PrefsSafety, UnreadableFilesAreKnown) {
  testing::TempFolder folder("qirt-prefs-unreadable");
  struct Case {
    const char* name;
    const char* text;  // none: no file
    bool unreadable;
  };
  // Missing and empty files do not count as unreadable; one invalid byte does, even after a good
  // zoom line.
  const Case cases[] = {{"missing.txt", nullptr, false},
                        {"good.txt", "zoom=2\n", false},
                        {"empty.txt", "", false},
                        {"not-utf8.txt", "zoom=2\nrecent=/a\xff.qirt\n", true}};
  for (const Case& c : cases) {
    const auto path = folder.path / c.name;
    if (c.text) std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_EQ(prefs::prefs_file_unreadable(path), c.unreadable) << c.name;
  }
  EXPECT_TRUE(prefs::prefs_file_unreadable(folder.path)) << "a folder where the file should be";
}

}  // namespace
}  // namespace qirt
