// Files that are not plain files where the program expects one: a FIFO that
// no one writes, a link to /dev/zero that never ends, a file far larger than
// any the program writes. Reading one answers at once, in bounded memory,
// and the writer is told or the defaults are taken.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/files/autosave.hpp"
#include "app/files/home_cards.hpp"
#include "app/files/open.hpp"
#include "app/files/prefs_file.hpp"
#include "app/files/recovery.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/messages/typing.hpp"
#include "app/shell/update.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/store/file.hpp"
#include "support/bounded_child.hpp"
#include "support/fixture.hpp"
#include "support/tasks.hpp"

namespace qirt {
namespace {

using namespace std::chrono_literals;

// Passed to each bounded child as its time limit. A read that waited on a FIFO for ever would
// otherwise stall the whole test run instead of failing one case.
constexpr unsigned seconds = 20;
// This is 512 * 1,048,576 = 536,870,912 bytes. Reading /dev/zero to its end would keep growing a
// buffer, so without a ceiling the test could exhaust the machine before it failed.
constexpr rlim_t memory = 512u << 20;

// The two kinds fail in opposite ways: a FIFO with no writer gives a reader nothing and blocks,
// while /dev/zero gives bytes without end.
enum class Special { Fifo, DevZero };

// Puts a FIFO or a link to /dev/zero at `path`.
void make_special(const std::filesystem::path& path, Special kind) {
  // mkfifo and create_symlink both fail when the name is taken, and the loops below reuse one path
  // for both kinds. The removal takes away a link itself, not the device it points to.
  std::filesystem::remove(path);
  // A failed ASSERT_EQ returns from this helper only, so the calling test records the failure but
  // carries on.
  if (kind == Special::Fifo) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  else std::filesystem::create_symlink("/dev/zero", path);
}

const char* name_of(Special kind) { return kind == Special::Fifo ? "a FIFO" : "a link to /dev/zero"; }

TEST(SpecialFiles, PrefsThatAreNoPlainFileGiveTheDefaultsAtOnce) {
  testing::TempFolder folder("qirt-special-prefs");
  const auto path = folder.path / "prefs.txt";
  for (const Special kind : {Special::Fifo, Special::DevZero}) {
    SCOPED_TRACE(name_of(kind));
    make_special(path, kind);
    // The check runs inside the child and comes back as one bool, so a load that hangs or
    // allocates without end is reported through `end` and the loop can go on to the next kind.
    const auto end = testing::in_bounded_child(seconds, memory, [&] {
      return prefs::same_prefs(prefs::load_prefs(path, false), prefs::default_prefs(false));
    });
    EXPECT_TRUE(end.returned && end.passed) << end.describe();
  }
  // Far larger than any preferences: 200 MB, mostly holes.
  std::filesystem::remove(path);
  { std::ofstream(path) << "zoom=2\n"; }
  // The braces above close the stream first, so the setting is on disk before the file is
  // stretched to 209,715,200 bytes. The added bytes read as zeros. In the opposite order, opening
  // the stream would truncate the file again.
  std::filesystem::resize_file(path, 200u << 20);
  // Reading it at all would take more than this.
  const auto end = testing::in_bounded_child(seconds, 160u << 20, [&] {
    return prefs::same_prefs(prefs::load_prefs(path, false), prefs::default_prefs(false));
  });
  EXPECT_TRUE(end.returned && end.passed) << end.describe();
}

TEST(SpecialFiles, OpeningOneNamedLikeAScriptFailsWithAToast) {
  testing::TempFolder folder("qirt-special-open");
  // Three extensions and a bare name, each with both kinds, make eight cases, so the refusal
  // cannot depend on which format the name suggests.
  for (const char* name : {"chai.fountain", "chai.qirt", "chai.fdx", "chai"}) {
    for (const Special kind : {Special::Fifo, Special::DevZero}) {
      SCOPED_TRACE(std::string(name) + " as " + name_of(kind));
      const auto path = folder.path / name;
      make_special(path, kind);
      const auto end = testing::in_bounded_child(seconds, memory, [&] {
        testing::ManualClock clock;
        App app = testing::app_with_script(clock);
        // A copy, not a reference: a failed open must leave the script on screen as it was, and
        // the comparison after the update needs the earlier blocks.
        const auto before = app.editor.script.blocks;
        (void)main::update(app, msg::OpenPath{{path.string(), 0}});
        // Only the start of the toast is compared, so the reason that follows it may differ
        // between kinds and names.
        return app.toast && app.toast->text.starts_with("Couldn’t open that file: ") && app.editor.script.blocks == before;
      });
      EXPECT_TRUE(end.returned && end.passed) << end.describe();
    }
  }
}

TEST(SpecialFiles, TheHomeScreensCardsComeBackForThem) {
  testing::TempFolder folder("qirt-special-cards");
  const auto fifo = folder.path / "fifo.fountain", zero = folder.path / "zero.fountain";
  make_special(fifo, Special::Fifo);
  make_special(zero, Special::DevZero);
  // Both paths go through one call, so an unreadable first file must not keep the second from
  // getting its card. The size is tested first, which keeps the two index accesses in range.
  const auto end = testing::in_bounded_child(seconds, memory, [&] {
    const auto cards = home::load_recent_cards({fifo.string(), zero.string()}, {});
    return cards.size() == 2 && std::holds_alternative<home::card_content::Unreadable>(cards[0].content) &&
           std::holds_alternative<home::card_content::Unreadable>(cards[1].content);
  });
  EXPECT_TRUE(end.returned && end.passed) << end.describe();
}

TEST(SpecialFiles, ARecoveryCopyOrSidecarThatIsNoPlainFileIsNotRead) {
  testing::TempFolder folder("qirt-special-recovery");
  const auto recovery = folder.path / "recovery";
  std::filesystem::create_directories(recovery);
  const auto copy = recovery / "session-5-5.qirt";
  const auto origin = folder.path / "chai.fountain";
  { std::ofstream(origin) << "INT. STALL - NIGHT\n\nSteam.\n"; }
  // One of the two files is special in each round and the other is ordinary, so the outcome can be
  // put down to the special one.
  for (const bool the_copy : {true, false}) {
    for (const Special kind : {Special::Fifo, Special::DevZero}) {
      SCOPED_TRACE(std::string(the_copy ? "the copy" : "the sidecar") + " as " + name_of(kind));
      // Both names are cleared because the last round may have left a FIFO or a link there.
      // Writing an ordinary file through such a leftover would block or go to the device.
      std::filesystem::remove(copy);
      std::filesystem::remove(files::sidecar_path(copy));
      if (the_copy) {
        make_special(copy, kind);
        // The sidecar holds the path of the original script as plain text, here a real file, so
        // that only the copy is at fault in this round.
        std::ofstream(files::sidecar_path(copy)) << origin.string();
      } else {
        ASSERT_TRUE(store::save_file(copy.string(), fountain::parse("INT. KEPT - NIGHT\n\nKept.\n"), std::nullopt).ok());
        make_special(files::sidecar_path(copy), kind);
      }
      const auto end = testing::in_bounded_child(seconds, memory, [&] {
        testing::ManualClock clock;
        App app = testing::app_with_script(clock);
        (void)main::update(app, msg::RecoverSession{{copy.string(), 0}});
        // The outcomes differ. Without a readable copy there is nothing to recover and the user is
        // told. Without a readable sidecar the copy's text still comes back, but the script has no
        // path, since where it came from is unknown.
        if (the_copy) return app.toast && app.toast->text.starts_with("Couldn’t open that file: ");
        return app.editor.script.blocks.front().text == "INT. KEPT - NIGHT" && !app.path;
      });
      EXPECT_TRUE(end.returned && end.passed) << end.describe();
    }
  }
}

// A task context whose pool never gets to its work, as when both of its
// threads wait on reads that do not end, while its worker apart does;
// messages are collected from any thread.
class StarvedExecutor final : public gui::TaskContext {
 public:
  // Posted functions run at once on the thread that posts them, so no event loop is needed.
  gui::Poster poster() override {
    return [](std::function<void()> f) { f(); };
  }
  // The work is dropped, so a task that depends on the pool never produces a message and `first`
  // runs into its limit.
  void execute(std::function<void()>) override {}
  void execute_apart(std::function<void()> work) override {
    std::thread(std::move(work)).detach();
  }
  void operate(std::function<std::unique_ptr<gui::Operation>()>, std::function<void(std::any)>) override {}
  gui::Platform& platform() override { throw std::logic_error("no platform"); }

  // The message callback may run on the detached thread while the test waits in `first`, hence the
  // lock around the push.
  void start(const Task& task) {
    task.start(*this, [this](Message m) {
      std::lock_guard guard(lock_);
      messages_.push_back(std::move(m));
      arrived_.notify_all();
    }, [] {});
  }
  // The predicate is checked under the lock before waiting, so a message that arrived early is not
  // missed and a spurious wake-up does not end the wait. The message is copied out and stays in
  // the list; nullopt means the limit passed.
  std::optional<Message> first(std::chrono::seconds limit) {
    std::unique_lock guard(lock_);
    if (!arrived_.wait_for(guard, limit, [&] { return !messages_.empty(); })) return std::nullopt;
    return messages_.front();
  }

 private:
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<Message> messages_;
};

TEST(SpecialFiles, AutosaveDoesNotWaitForTheExecutor) {
  testing::TempFolder folder("qirt-starved");
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  // Points the autosave into the temporary folder; the same path is read back at the end.
  app.recovery_path = folder.path / "session-1-1.qirt";
  (void)main::update(app, msg::TypedText{"Kept: "});
  StarvedExecutor context;
  // The update returns the save as a task and this context starts it. A message can only come if
  // the task uses `execute_apart`.
  context.start(main::update(app, Message(MessageTag::AutosaveTick)));
  const auto done = context.first(20s);
  ASSERT_TRUE(done) << "the autosave waited for the executor's threads";
  (void)main::update(app, *done);
  // The message shows that the task ended; loading the file shows that the typed text reached the
  // disk.
  auto copy = store::load_script(app.recovery_path->string());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->blocks.front().text.rfind("Kept: ", 0), 0u);
}

}  // namespace
}  // namespace qirt
