// prefs.txt under the faults of real processes: a writer killed with SIGKILL
// at random moments (many of them in the middle of a write) and two programs
// writing it at once. Whoever reads the file afterwards, or meanwhile, finds
// one whole file that one of the writers wrote, never a mix or a stump.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "app/files/prefs_file.hpp"
#include "support/files.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

using testing::read_all;

using namespace std::chrono_literals;

// Preferences large enough that a write takes a while, told apart by `mark`.
Prefs sample_prefs(int mark) {
  Prefs p;
  p.zoom = mark == 0 ? 1.25f : 2.0f;
  p.daily_goal = static_cast<std::uint32_t>(500 + mark);
  p.recent = {"/home/writer/Scripts/Barish " + std::to_string(mark) + ".qirt", "/home/writer/چائے خانہ.fountain"};
  for (int i = 0; i < 3000; ++i) p.tried.push_back("voice-" + std::to_string(mark) + "-" + std::to_string(i));
  return p;
}

std::vector<std::filesystem::path> temporaries_in(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != "prefs.txt") out.push_back(entry.path());
  return out;
}

// A child process that writes `prefs` over and over, `times` times (0: until killed).
pid_t start_writer(const std::filesystem::path& path, const std::vector<Prefs>& each, int times) {
  const pid_t child = ::fork();
  if (child == 0) {
    for (int n = 0; times == 0 || n < times; ++n)
      if (!prefs::save_prefs(path, each[static_cast<std::size_t>(n) % each.size()]).ok()) ::_exit(2);
    ::_exit(0);
  }
  return child;
}

int wait_for(pid_t child) {
  int status = 0;
  if (child <= 0 || ::waitpid(child, &status, 0) != child) return -1;
  return status;
}

TEST(PrefsProcesses, AKillMidWriteLeavesTheOldOrTheNewFile) {
  testing::TempFolder folder("qirt-prefs-kill");
  const auto path = folder.path / "prefs.txt";
  const std::vector<Prefs> each = {sample_prefs(0), sample_prefs(1)};
  const std::string first = prefs::format_prefs(each[0]), second = prefs::format_prefs(each[1]);
  ASSERT_TRUE(prefs::save_prefs(path, each[0]).ok());
  std::mt19937 random(20261227);
  int mid_write = 0, kills = 0;
  // Until enough kills have struck inside a write (its temporary left behind).
  for (; kills < 300 && mid_write < 5; ++kills) {
    const pid_t writer = start_writer(path, each, 0);
    ASSERT_GT(writer, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 30000)(random)));
    ::kill(writer, SIGKILL);
    const int status = wait_for(writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before the kill: " << status;
    const std::string now = read_all(path);
    ASSERT_TRUE(now == first || now == second) << "after kill " << kills << " prefs.txt holds " << now.size()
                                               << " bytes that neither writer wrote";
    const auto left = temporaries_in(folder.path);
    if (!left.empty()) ++mid_write;
    for (const auto& t : left) std::filesystem::remove(t);
  }
  EXPECT_GE(mid_write, 1) << "no kill came in the middle of a write in " << kills << " tries";
  EXPECT_TRUE(prefs::same_prefs(prefs::load_prefs(path, false), each[0]) ||
              prefs::same_prefs(prefs::load_prefs(path, false), each[1]));
}

TEST(PrefsProcesses, TwoWritersLeaveOneWholeFile) {
  testing::TempFolder folder("qirt-prefs-writers");
  const auto path = folder.path / "prefs.txt";
  const Prefs one = sample_prefs(0), other = sample_prefs(1);
  const std::string first = prefs::format_prefs(one), second = prefs::format_prefs(other);
  ASSERT_TRUE(prefs::save_prefs(path, one).ok());
  const pid_t a = start_writer(path, {one}, 150);
  const pid_t b = start_writer(path, {other}, 150);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  // A reader meanwhile, as a third program starting up would be.
  int status_a = 0, status_b = 0;
  bool done_a = false, done_b = false;
  for (int reads = 0; !done_a || !done_b; ++reads) {
    if (!done_a) done_a = ::waitpid(a, &status_a, WNOHANG) == a;
    if (!done_b) done_b = ::waitpid(b, &status_b, WNOHANG) == b;
    const std::string now = read_all(path);
    ASSERT_TRUE(now == first || now == second) << "read " << reads << " found " << now.size() << " mixed bytes";
  }
  EXPECT_TRUE(WIFEXITED(status_a) && WEXITSTATUS(status_a) == 0) << "every write of the first writer succeeded";
  EXPECT_TRUE(WIFEXITED(status_b) && WEXITSTATUS(status_b) == 0) << "every write of the second writer succeeded";
  const std::string last = read_all(path);
  EXPECT_TRUE(last == first || last == second);
  EXPECT_TRUE(temporaries_in(folder.path).empty()) << "every finished write took its temporary away";
}

}  // namespace
}  // namespace qirt
