// The recovery folder over the runs that use it: private to the writer, clean
// after runs that were killed, and never offering a copy that failed to load
// twice; the cost of writing a copy; a copy retired while it is written.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include "app/files/autosave.hpp"
#include "app/files/recovery.hpp"
#include "app/files/session_lock.hpp"
#include "app/files/write.hpp"
#include "app/files/write_ticket.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/messages/typing.hpp"
#include "app/shell/update.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/store/file.hpp"
#include "support/files.hpp"
#include "support/fixture.hpp"
#include "support/sync_counter.hpp"
#include "support/tasks.hpp"

namespace qirt {
namespace {

using namespace std::chrono_literals;

// Gives the permission bits alone, without the file type. A path that cannot be examined gives 0,
// which matches none of the modes expected below, so a missing file fails the check too.
unsigned mode_of(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

// Runs the tick's task on the calling thread and hands its messages back to update, so the copy is
// finished on return. Follow-up tasks are run as well, but the messages they emit are dropped.
void autosave(App& app) {
  for (const Message& m : testing::emitted(main::update(app, Message(MessageTag::AutosaveTick))))
    (void)testing::emitted(main::update(app, m));
}

// XDG_DATA_HOME pointed into a temporary folder for the test's length.
struct DataHome {
  // Being a member, the folder is removed after the destructor's body has run, so the variable no
  // longer points to it by then.
  testing::TempFolder folder{"qirt-data-home"};
  std::string before;
  bool had = false;
  DataHome() {
    // The comma keeps both assignments under the if. The value is copied because the setenv that
    // follows may invalidate `v`.
    if (const char* v = std::getenv("XDG_DATA_HOME")) had = true, before = v;
    ::setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
  }
  ~DataHome() {
    if (had) ::setenv("XDG_DATA_HOME", before.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
  }
};

TEST(RecoveryFolder, IsPrivateToTheWriter) {
  DataHome home;
  const auto folder = files::recovery_folder();
  ASSERT_TRUE(folder);
  // Made beforehand with wider permissions, so the test shows that an existing folder is tightened
  // and not merely that a new one is created privately.
  std::filesystem::create_directories(*folder);
  std::filesystem::permissions(*folder, std::filesystem::perms(0755));  // as an older run made it
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  // Has to come after DataHome is set up, or the path would lie in the real data folder.
  app.recovery_path = files::new_session_path();
  ASSERT_TRUE(app.recovery_path);
  const auto script = home.folder.path / "chai.fountain";
  { std::ofstream(script) << "INT. STALL - NIGHT\n\nSteam.\n"; }
  (void)main::update(app, msg::OpenPath{{script.string(), 0}});
  (void)main::update(app, msg::TypedText{"Unsaved "});
  autosave(app);
  ASSERT_TRUE(std::filesystem::exists(*app.recovery_path));
  EXPECT_EQ(mode_of(*folder), 0700u);
  EXPECT_EQ(mode_of(*app.recovery_path), 0600u);
  // The sidecar names the writer's file, so it is held to the same owner-only mode as the copy. It
  // is there because a file with a path was opened first.
  EXPECT_EQ(mode_of(files::sidecar_path(*app.recovery_path)), 0600u);
}

TEST(RecoveryFolder, WhatKilledRunsLeftIsCleanedAtStart) {
  testing::TempFolder folder("qirt-recovery-leftovers");
  const auto kept = folder.path / "session-10-10.qirt";
  ASSERT_TRUE(store::save_file(kept.string(), fountain::parse("INT. KEPT - NIGHT\n"), std::nullopt).ok());
  // The temporary streams close at the end of their statements, so the files are complete before
  // the cleaning starts.
  std::ofstream(files::sidecar_path(kept)) << "/home/writer/kept.fountain";
  std::ofstream(folder.path / "session-20-20.origin") << "/home/writer/gone.fountain";  // its copy is gone
  std::ofstream(folder.path / "session-30-30.qirt-journal") << "half a journal";        // so is this one's
  files::remove_dead_temporaries(folder.path);
  // The whole pair survives. An .origin or a journal without its .qirt file has nothing to restore
  // and is removed.
  EXPECT_EQ(testing::names_in(folder.path), (std::vector<std::string>{"session-10-10.origin", "session-10-10.qirt"}));
}

TEST(RecoveryFolder, ACopyThatWillNotLoadIsSetAsideAndTheNextOffered) {
  testing::TempFolder folder("qirt-recovery-refused");
  const auto good = folder.path / "session-10-10.qirt", bad = folder.path / "session-20-20.qirt";
  ASSERT_TRUE(store::save_file(good.string(), fountain::parse("INT. GOOD - NIGHT\n\nKept.\n"), std::nullopt).ok());
  { std::ofstream(bad) << "not a database"; }
  // Makes the good copy an hour older, so the newer, broken one is offered first.
  std::filesystem::last_write_time(good, std::filesystem::last_write_time(bad) - 1h);
  const auto offered = files::find_leftover_session(std::nullopt, folder.path);
  ASSERT_EQ(offered, bad);
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  (void)main::update(app, msg::RecoverSession{{bad.string(), 0}});
  ASSERT_TRUE(app.toast);
  EXPECT_TRUE(app.toast->text.starts_with("Couldn’t open that file: ")) << app.toast->text;
  // The failed load moved the broken copy out of the running, so the search now reaches the older
  // one.
  EXPECT_EQ(files::find_leftover_session(std::nullopt, folder.path), good) << "the refused copy is not offered again";
}

TEST(RecoveryFolder, ACopyOfAFountainFileCostsAFewFlushes) {
  testing::TempFolder folder("qirt-recovery-syncs");
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.recovery_path = folder.path / "session-1-1.qirt";
  const auto script = folder.path / "chai.fountain";
  { std::ofstream(script) << "INT. STALL - NIGHT\n\nSteam.\n"; }
  (void)main::update(app, msg::OpenPath{{script.string(), 0}});
  // Starts counting after the file is opened, so the numbers cover typing and autosaving alone.
  testing::SyncCounter counter;
  (void)main::update(app, msg::TypedText{"First "});
  autosave(app);
  const int first = counter.syncs();
  // The first copy has to create its file while the next finds one in place, so the two are
  // counted apart and each is held to the limit.
  counter.reset();
  (void)main::update(app, msg::TypedText{"Second "});
  autosave(app);
  const int again = counter.syncs();
  ASSERT_TRUE(std::filesystem::exists(*app.recovery_path));
  std::cout << "flushes of the first copy: " << first << ", of the next: " << again << "\n";
  EXPECT_LE(first, 14);
  EXPECT_LE(again, 14);
}

// Holds the first write until the test lets it go.
class HeldWrite {
 public:
  // The hook runs on the thread that writes. On its first call it reports that it is inside and
  // then blocks until release(); later calls return at once. A promise can be set and its future
  // taken just once, so wait_until_inside() and release() are each good for one call.
  HeldWrite() {
    files::inject_write_pause([this](const std::filesystem::path&) {
      // Without this count a second write would set entered_ again, which throws.
      if (calls_++ != 0) return;
      entered_.set_value();
      released_.get_future().wait();
    });
  }
  // The hook captures this object, so it has to be taken out before the object goes.
  ~HeldWrite() { files::inject_write_pause({}); }
  void wait_until_inside() { entered_.get_future().wait(); }
  void release() { released_.set_value(); }

 private:
  std::atomic<int> calls_{0};
  std::promise<void> entered_, released_;
};

TEST(RecoveryFolder, ACopyRetiredWhileItIsWrittenDoesNotComeBack) {
  testing::TempFolder folder("qirt-recovery-retire");
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.recovery_path = folder.path / "session-1-1.qirt";
  (void)main::update(app, msg::TypedText{"Unsaved "});
  std::vector<Message> finished;
  {
    HeldWrite held;
    // The update itself runs here; the writing happens when the returned task is run on the other
    // thread.
    const Task tick = main::update(app, Message(MessageTag::AutosaveTick));
    // `finished` is filled on the writer thread and must not be read before the join.
    std::thread writer([&] { finished = testing::emitted(tick); });
    // Makes sure the write has begun; otherwise the retirement might come first and the test would
    // prove nothing.
    held.wait_until_inside();
    const auto asked = std::chrono::steady_clock::now();
    // Has to return while the write is still held. If it waited for the writer, release() would
    // not be reached and the test would hang.
    files::retire_recovery_copy(*app.recovery_path);
    const auto waited = std::chrono::steady_clock::now() - asked;
    held.release();
    // The write ends after the retirement, so the checks below see whatever it left in the folder.
    writer.join();
    std::cout << "retiring waited " << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms\n";
  }
  EXPECT_FALSE(std::filesystem::exists(*app.recovery_path)) << "the copy written after its retirement came back";
  EXPECT_FALSE(files::find_leftover_session(std::nullopt, folder.path));
}

}  // namespace
}  // namespace qirt
