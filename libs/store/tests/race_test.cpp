// Two processes on one file: a load while another process saves, and a save
// while another process saves a different document over the same path (Save
// As). Every load must be one whole save, every write reported as done must
// be the one later loads see until a newer write replaces it, and a failure
// must say what happened. Each race runs for a bounded time.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "qirt/store/file.hpp"
#include "test_support.hpp"

namespace qirt::store {
namespace {

using testing::TempDir;
using Clock = std::chrono::steady_clock;

// Syncing to a disk would make each save slow enough that few of them meet;
// the locking is the same on a memory file system.
std::filesystem::path race_folder() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// A short rest between a writer's turns: SQLite lets a waiting connection in
// only when the lock is free as it retries, so a writer that never rests
// would keep every other connection out.
void rest(int n) { std::this_thread::sleep_for(std::chrono::microseconds(200 + (n * 7919) % 1500)); }

// A script whose every table carries the writer's tag and number, so a load
// built from two saves never equals any one of them.
Script numbered(const std::string& tag, int n) {
  const std::string mark = tag + " " + std::to_string(n);
  Script s = testing::full_script();
  s.title.fields[0].value = mark;
  s.title.fields[0].marks.clear();
  for (Block& b : s.blocks) b.note = "note " + mark;
  s.blocks.push_back(Block::make(BlockKind::Action, "the line of " + mark));
  Block commented = Block::make(BlockKind::Dialogue, "words");
  commented.comments.push_back(Comment{"words", "comment of " + mark, "Ali", "2024-03-09", false});
  s.blocks.push_back(std::move(commented));
  s.profiles.push_back(Profile{"PROFILE " + mark, "", {}, std::nullopt});
  s.writing = {WritingDay{"2024-03-09", {}, 1, static_cast<std::uint32_t>(n)}};
  return s;
}

// The writer's tag and number a loaded script claims, when it equals exactly
// that numbered script.
std::optional<std::pair<std::string, int>> whole(const Script& loaded) {
  if (loaded.title.fields.empty()) return std::nullopt;
  std::istringstream words(loaded.title.fields[0].value);
  std::string tag;
  int n = -1;
  if (!(words >> tag >> n)) return std::nullopt;
  if (loaded != numbered(tag, n)) return std::nullopt;
  return std::make_pair(tag, n);
}

// Counters that both processes see.
struct Shared {
  std::atomic<int> done[2];  // writes completed by writer 0 and writer 1
  std::atomic<bool> stop;
};

Shared* make_shared_counters() {
  void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  return new (memory) Shared{{0, 0}, false};
}

// Runs `body` in a child that writes what went wrong to `log`; returns its pid.
template <class Body>
pid_t spawn(const std::string& log, Body body) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  std::ofstream out(log);
  body(out);
  out.flush();
  ::_exit(0);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

int wait_for(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST(Races, ALoadWhileAnotherProcessSavesIsOneWholeSave) {
  TempDir dir(race_folder());
  const auto path = dir.file("shared.qirt");
  ASSERT_TRUE(save_file(path, numbered("s", 0), std::nullopt));
  Shared* shared = make_shared_counters();
  ASSERT_NE(shared, nullptr);
  const pid_t saver = spawn(dir.file("saver.log"), [&](std::ostream& log) {
    for (int n = 1; !shared->stop.load(); ++n) {
      if (auto saved = save_file(path, numbered("s", n), std::nullopt); !saved)
        log << "save " << n << ": " << saved.error().text() << "\n";
      shared->done[0].store(n);
      rest(n);
    }
  });
  ASSERT_GT(saver, 0);

  int loads = 0;
  int mixed = 0;
  int seen_saves = 0;
  std::string failures;
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (loads < 2500 && Clock::now() < until) {
    auto loaded = load_script(path);
    ++loads;
    if (!loaded) {
      failures += loaded.error().text() + "\n";
      continue;
    }
    if (!whole(*loaded)) ++mixed;
  }
  seen_saves = shared->done[0].load();
  shared->stop.store(true);
  EXPECT_EQ(wait_for(saver), 0);
  EXPECT_EQ(mixed, 0) << "of " << loads << " loads";
  EXPECT_EQ(failures, "");
  EXPECT_EQ(slurp(dir.file("saver.log")), "");
  EXPECT_GT(seen_saves, 10) << "the saver hardly ran";
  ::munmap(shared, sizeof(Shared));
}

// Writer 0 saves in place, writer 1 saves other documents over the same path.
// After each write that reports success the writer loads the path: it must
// find its own write or one the other writer had not finished when this
// write began (a newer one), never an older state.
TEST(Races, SaveAgainstSaveAsOnOnePathLosesNoWriteAndMixesNoFile) {
  TempDir dir(race_folder());
  const auto path = dir.file("shared.qirt");
  ASSERT_TRUE(save_file(path, numbered("w0", 0), std::nullopt));
  Shared* shared = make_shared_counters();
  ASSERT_NE(shared, nullptr);
  const std::string tags[2] = {"w0", "w1"};
  auto writer = [&](int me) {
    return [&, me](std::ostream& log) {
      const int other = 1 - me;
      for (int n = 1; !shared->stop.load(); ++n) {
        rest(n);
        const int other_done = shared->done[other].load();
        const Script mine = numbered(tags[me], n);
        auto saved = me == 0 ? save_file(path, mine, std::nullopt) : save_file_as(path, mine, std::nullopt);
        if (!saved) {
          log << tags[me] << " " << n << " failed: " << saved.error().text() << "\n";
          continue;
        }
        shared->done[me].store(n);
        auto loaded = load_script(path);
        if (!loaded) {
          log << tags[me] << " " << n << " reload failed: " << loaded.error().text() << "\n";
          continue;
        }
        const auto found = whole(*loaded);
        if (!found) {
          log << tags[me] << " " << n << ": a mixed file\n";
        } else if (found->first == tags[me] ? found->second != n : found->second <= other_done) {
          log << tags[me] << " " << n << " was lost: the file holds " << found->first << " " << found->second
              << ", done before it began\n";
        }
      }
    };
  };
  const pid_t first = spawn(dir.file("w0.log"), writer(0));
  const pid_t second = spawn(dir.file("w1.log"), writer(1));
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);

  int loads = 0;
  int mixed = 0;
  const auto until = Clock::now() + std::chrono::seconds(3);
  while (Clock::now() < until && (shared->done[0].load() < 300 || shared->done[1].load() < 300)) {
    auto loaded = load_script(path);
    ++loads;
    if (loaded && !whole(*loaded)) ++mixed;
  }
  const int saves = shared->done[0].load();
  const int saves_as = shared->done[1].load();
  shared->stop.store(true);
  EXPECT_EQ(wait_for(first), 0);
  EXPECT_EQ(wait_for(second), 0);
  EXPECT_EQ(slurp(dir.file("w0.log")), "");
  EXPECT_EQ(slurp(dir.file("w1.log")), "");
  EXPECT_EQ(mixed, 0) << "of " << loads << " loads";
  EXPECT_GT(saves, 10);
  EXPECT_GT(saves_as, 10);
  auto last = load_script(path);
  ASSERT_TRUE(last) << last.error().text();
  EXPECT_TRUE(whole(*last));
  // Nothing but the document and the two logs is left in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const auto name = entry.path().filename().string();
    EXPECT_TRUE(name == "shared.qirt" || name == "w0.log" || name == "w1.log") << name;
  }
  ::munmap(shared, sizeof(Shared));
}

}  // namespace
}  // namespace qirt::store
