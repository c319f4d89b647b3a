// A copy another running instance holds is never offered; what dead runs left goes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "app/files/recovery.hpp"
#include "app/files/session_lock.hpp"
#include "app/tests/support/fixture.hpp"

namespace qirt {
namespace {

void touch(const std::filesystem::path& p) { std::ofstream(p) << "x"; }

// A child process that holds the lock of `copy` until it is killed.
pid_t hold_in_child(const std::filesystem::path& copy) {
  int ready[2];
  EXPECT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    std::filesystem::path lock = copy;
    lock.replace_extension("lock");
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    (void)!::write(ready[1], "1", 1);
    for (;;) ::pause();
  }
  char c = 0;
  EXPECT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  return child;
}

void end_child(pid_t child) {
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

TEST(SessionLock, ALiveInstancesCopyIsNotOfferedADeadOnesIs) {
  testing::TempFolder folder("qirt-session-lock");
  const auto live = folder.path / "session-100-1.qirt";
  touch(live);
  const pid_t child = hold_in_child(live);
  EXPECT_TRUE(files::session_is_live(live));
  EXPECT_FALSE(files::find_leftover_session(std::nullopt, folder.path));
  end_child(child);
  EXPECT_FALSE(files::session_is_live(live));
  EXPECT_EQ(files::find_leftover_session(std::nullopt, folder.path), live);
}

TEST(SessionLock, DeadRunsTemporariesAndLocksGoAtStart) {
  testing::TempFolder folder("qirt-session-temps");
  const auto copy = folder.path / "session-200-2.qirt";
  const auto other = folder.path / "session-300-3.qirt";
  touch(copy);
  touch(folder.path / "session-200-2.lock");          // its copy stays offered: kept
  touch(folder.path / "session-400-4.lock");          // no copy: goes
  touch(folder.path / ".session-200-2.origin.ab12.tmp");  // a dead run's half-written sidecar: goes
  touch(folder.path / ".session-300-3.qirt.cd34.tmp");    // a live run's: kept
  // The store's temporaries of a copy killed mid-write, and their journal.
  touch(folder.path / ".session-200-2.qirt.saving-2-1-123");
  touch(folder.path / ".session-200-2.qirt.saving-2-1-123-journal");
  touch(folder.path / ".session-300-3.qirt.saving-3-1-456");  // a live run's: kept
  touch(other);
  const pid_t child = hold_in_child(other);
  files::remove_dead_temporaries(folder.path);
  end_child(child);
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_TRUE(std::filesystem::exists(folder.path / "session-200-2.lock"));
  EXPECT_FALSE(std::filesystem::exists(folder.path / "session-400-4.lock"));
  EXPECT_FALSE(std::filesystem::exists(folder.path / ".session-200-2.origin.ab12.tmp"));
  EXPECT_TRUE(std::filesystem::exists(folder.path / ".session-300-3.qirt.cd34.tmp"));
  EXPECT_FALSE(std::filesystem::exists(folder.path / ".session-200-2.qirt.saving-2-1-123"));
  EXPECT_FALSE(std::filesystem::exists(folder.path / ".session-200-2.qirt.saving-2-1-123-journal"));
  EXPECT_TRUE(std::filesystem::exists(folder.path / ".session-300-3.qirt.saving-3-1-456"));
}

// A document file open in one window is seen as open by the next, of this
// program or another; the last to let go takes the lock file away, and what
// no one holds goes at the next start.
TEST(SessionLock, AFileHeldOpenInOneWindowIsSeenByTheNext) {
  testing::TempFolder folder("qirt-open-hold");
  const store::FileMark file{7, 42, 0, 0, 0}, other{7, 43, 0, 0, 0};
  const auto first = files::hold_open_file(folder.path, file);
  ASSERT_GE(first.descriptor, 0);
  EXPECT_FALSE(first.elsewhere);
  const auto second = files::hold_open_file(folder.path, file);
  ASSERT_GE(second.descriptor, 0);
  EXPECT_TRUE(second.elsewhere);
  const auto third = files::hold_open_file(folder.path, other);
  EXPECT_FALSE(third.elsewhere) << "another file";
  // Another process sees it too.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(files::hold_open_file(folder.path, file).elsewhere ? 0 : 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  files::release_open_file(first);
  EXPECT_TRUE(std::filesystem::exists(first.lock)) << "the second window still holds it";
  files::release_open_file(second);
  EXPECT_FALSE(std::filesystem::exists(first.lock));
  const auto again = files::hold_open_file(folder.path, file);
  EXPECT_FALSE(again.elsewhere) << "free again";
  files::release_open_file(again);
  // A lock file left with no holder (a killed run's) goes at the next start.
  touch(folder.path / "open-7-99.lock");
  files::remove_dead_temporaries(folder.path);
  EXPECT_FALSE(std::filesystem::exists(folder.path / "open-7-99.lock"));
  EXPECT_TRUE(std::filesystem::exists(third.lock)) << "still held";
  files::release_open_file(third);
}

TEST(SessionLock, ThisRunHoldsItsOwnLock) {
  testing::TempFolder folder("qirt-session-own");
  const auto copy = folder.path / "session-500-5.qirt";
  ASSERT_TRUE(files::hold_session_lock(copy));
  EXPECT_TRUE(files::session_is_live(copy));
  EXPECT_TRUE(files::hold_session_lock(copy));
}

}  // namespace
}  // namespace qirt
