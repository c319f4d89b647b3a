// Ctrl+S pressed while the autosave is still writing, with the write slowed
// down: the file ends with the newest text, the two writes to one file never
// overlap, and the autosave's late answer neither unmarks the save nor marks
// newer typing saved.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/files/autosave.hpp"
#include "app/files/recovery.hpp"
#include "app/files/save.hpp"
#include "app/files/save_prompt.hpp"
#include "app/files/write.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/saving.hpp"
#include "qirt/formats/fountain.hpp"
#include "support/files.hpp"
#include "support/fixture.hpp"
#include "support/tasks.hpp"

namespace qirt {
namespace {

using testing::read_all;

using namespace std::chrono_literals;

// Slows the first write down and counts, per file, the writers inside at once.
class SlowFirstWrite {
 public:
  // The hook holds this object's address, so the object has to stay alive while a write can still
  // call it.
  SlowFirstWrite() {
    files::inject_write_pause([this](const std::filesystem::path& path) { pause(path); });
  }
  ~SlowFirstWrite() { files::inject_write_pause({}); }

  // May be called once for each object, since a promise gives out its future only once.
  std::future<void> first_write_started() { return started_.get_future(); }
  int most_writers_of_one_file() {
    std::lock_guard guard(lock_);
    return most_;
  }

 private:
  void pause(const std::filesystem::path& path) {
    // Only the first call gets 0 back from fetch_add, so the promise is set once. Setting it again
    // would throw.
    const bool first = calls_.fetch_add(1) == 0;
    {
      std::lock_guard guard(lock_);
      // A path not seen before starts at 0, so a lone writer gives 1 and a second one inside at
      // the same time gives 2.
      most_ = std::max(most_, ++inside_[path.string()]);
    }
    // The lock is not held while sleeping, so another writer can enter and be counted during the
    // pause.
    if (first) {
      started_.set_value();
      std::this_thread::sleep_for(400ms);
    }
    // Long enough for an overlapping writer to be seen.
    std::this_thread::sleep_for(20ms);
    std::lock_guard guard(lock_);
    --inside_[path.string()];
  }

  std::atomic<int> calls_{0};
  std::promise<void> started_;
  std::mutex lock_;
  // Counted by path, so writing the document and its recovery copy at the same time is not an
  // overlap.
  std::map<std::string, int> inside_;
  int most_ = 0;
};

Message ctrl_s() {
  msg::KeyPressed key;
  key.key = gui::Key::character("s");
  key.modifiers.control = true;
  return key;
}

TEST(SaveDuringAutosave, TheNewestTextWinsAndNothingIsLost) {
  struct Case {
    const char* name;
    const char* file;
  };
  const Case cases[] = {{"a .qirt file, written in place by both", "rain.qirt"},
                        {"a Fountain file, the autosave writing the recovery copy", "rain.fountain"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ManualClock clock;
    testing::TempFolder folder("qirt-save-overlap");
    const auto recovery = folder.path / "recovery";
    std::filesystem::create_directories(recovery);
    App app = testing::app_with_script(clock);
    app.recovery_path = recovery / "session-100-7.qirt";
    const auto path = folder.path / c.file;
    ASSERT_TRUE(files::save_to_path(app, path));
    // Text and revision change together, as the checks for saved text compare revisions and not
    // contents.
    auto type = [&](const std::string& text) {
      app.editor.script.blocks.back().text += text;
      ++app.editor.revision;
    };

    type(" Older words.");
    // The revision the autosave starts from, which its answer must name later even though typing
    // goes on.
    const std::uint64_t autosaved = app.editor.revision;
    std::vector<Message> finished;
    std::future<void> started;
    int most = 0;
    {
      SlowFirstWrite slow;
      // The future is taken before the writer thread starts, so the test holds it before the first
      // write can signal.
      started = slow.first_write_started();
      const Task tick = main::update(app, Message(MessageTag::AutosaveTick));
      // The update marks the app as saving before the task itself has run.
      ASSERT_TRUE(app.saving);
      // The task runs on its own thread, so the test can type and press Ctrl+S on this one while
      // the write is held.
      std::thread writer([&] { finished = testing::emitted(tick); });
      // From here the first write is inside its 400 ms pause, so the key press below meets a write
      // in progress.
      ASSERT_EQ(started.wait_for(5s), std::future_status::ready);
      type(" Newer words.");
      (void)main::update(app, ctrl_s());
      // Joined inside the block: the hook still points at slow, and finished may be read only
      // after the thread has ended.
      writer.join();
      most = slow.most_writers_of_one_file();
    }
    const std::uint64_t saved = app.editor.revision;
    EXPECT_EQ(app.editor.saved_revision, saved) << "Ctrl+S saved the newest text";
    EXPECT_EQ(most, 1) << "one write to a file at a time";
    // A copy taken before the unsaved words are typed, so the file can be checked against it
    // later.
    const auto newest = app.editor.script.blocks;
    if (path.extension() == ".qirt") {
      EXPECT_EQ(store::load_script(path.string())->blocks, newest);
    } else {
      EXPECT_EQ(fountain::parse(read_all(path)).blocks, newest);
      EXPECT_FALSE(std::filesystem::exists(*app.recovery_path)) << "a saved document leaves no copy to offer";
    }

    // The autosave answers after the save and after more typing.
    type(" Unsaved words.");
    ASSERT_EQ(finished.size(), 1u);
    const auto* done = finished.front().get<msg::BackgroundSaveFinished>();
    ASSERT_NE(done, nullptr);
    // The answer names the revision the tick began with, not the newer one reached while it was
    // writing.
    EXPECT_EQ(done->saved_revision, autosaved);
    (void)main::update(app, finished.front());
    // The late answer still ends the saving state, or the next tick could not be told from one
    // that is running.
    EXPECT_FALSE(app.saving);
    EXPECT_EQ(app.editor.saved_revision, saved) << "the late answer marks neither older nor newer text saved";
    // Handling the answer must not write the older text over the file again.
    if (path.extension() == ".qirt") {
      EXPECT_EQ(store::load_script(path.string())->blocks, newest);
    }
    EXPECT_FALSE(files::find_leftover_session(std::nullopt, recovery));

    // The next tick still writes the unsaved words.
    const auto ticked = testing::emitted(main::update(app, Message(MessageTag::AutosaveTick)));
    ASSERT_EQ(ticked.size(), 1u);
    (void)main::update(app, ticked.front());
    // The autosave writes a .qirt document in place, but for a Fountain file it writes the
    // recovery copy, which is in the .qirt form too.
    const auto written = path.extension() == ".qirt" ? path : *app.recovery_path;
    EXPECT_EQ(store::load_script(written.string())->blocks, app.editor.script.blocks);
  }
}

// "Don't Save" and Close while the recovery copy is still being written: the
// close waits for that write and then deletes the copy, so the next start
// has nothing to offer.
TEST(SaveDuringAutosave, CloseWhileTheCopyIsWrittenLeavesNothingToOffer) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-close-overlap");
  const auto recovery = folder.path / "recovery";
  std::filesystem::create_directories(recovery);
  App app = testing::app_with_script(clock);
  app.recovery_path = recovery / "session-100-7.qirt";
  app.editor.script.blocks.back().text += " Unsaved words.";
  ++app.editor.revision;
  std::vector<Message> finished;
  {
    SlowFirstWrite slow;
    std::future<void> started = slow.first_write_started();
    const Task tick = main::update(app, Message(MessageTag::AutosaveTick));
    std::thread writer([&] { finished = testing::emitted(tick); });
    // Makes sure the close comes while the copy is being written and not before the write has
    // begun.
    ASSERT_EQ(started.wait_for(5s), std::future_status::ready);
    (void)files::continue_pending_action(app, PendingAction{pending::Close{1}});
    // Checked before the join, so the copy must already be gone when the call returns.
    EXPECT_FALSE(std::filesystem::exists(*app.recovery_path)) << "the close waited for the write, then deleted it";
    writer.join();
  }
  ASSERT_EQ(finished.size(), 1u);
  (void)main::update(app, finished.front());
  // Checked again after the late answer is handled, which must not bring the copy back.
  EXPECT_FALSE(std::filesystem::exists(*app.recovery_path));
  // The sidecar file beside the copy has to go as well as the copy.
  EXPECT_FALSE(std::filesystem::exists(files::sidecar_path(*app.recovery_path)));
  EXPECT_FALSE(files::find_leftover_session(std::nullopt, recovery)) << "nothing for the next start to offer";
}

}  // namespace
}  // namespace qirt
