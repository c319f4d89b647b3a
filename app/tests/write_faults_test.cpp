// The writes of saving and exporting meeting a full disk or a folder that
// cannot be written: each says so, the old file stays byte for byte, no
// temporary is left behind and the document stays as it was.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/files/atomic_write.hpp"
#include "app/files/breakdown_export.hpp"
#include "app/files/export.hpp"
#include "app/files/home_actions.hpp"
#include "app/files/pdf_export.hpp"
#include "app/files/prefs_file.hpp"
#include "app/files/save.hpp"
#include "app/files/serial_export.hpp"
#include "app/shell/update.hpp"
#include "serial/serial_fixture.hpp"
#include "support/files.hpp"
#include "support/file_size_limit.hpp"
#include "support/fixture.hpp"
#include "support/tasks.hpp"

namespace qirt {
namespace {

using testing::read_all;
using testing::names_in;

// The disk faults, as the system reports them.
struct Fault {
  const char* name;
  // An errno value. Its strerror() text is what the messages shown to the writer must contain.
  int error;
};
constexpr Fault faults[] = {{"full disk", ENOSPC}, {"read-only folder", EACCES}};

// Lifts the fault whatever the test's outcome.
struct FaultGuard {
  // The fault is set by a free function and belongs to no App, so it must be cleared before the
  // next test. The tests keep the guard in a block of its own around the failing write, with the
  // preparation before it and the checks after.
  explicit FaultGuard(int error) { files::inject_write_fault(error); }
  ~FaultGuard() { files::inject_write_fault(std::nullopt); }
};

TEST(WriteFaults, EachWriteSaysWhyAndKeepsTheOldFile) {
  struct Write {
    const char* name;
    const char* file;
    // Returns nothing: a write is judged by the toast, the folder and the saved revision, so calls
    // of different kinds fit one table.
    std::function<void(App&, const std::filesystem::path&)> run;
  };
  const Write writes[] = {
      {"PDF export", "tea.pdf", [](App& app, const std::filesystem::path& p) { main::export_pdf_to_path(app, p); }},
      {"Fountain export", "tea.fountain",
       [](App& app, const std::filesystem::path& p) { main::export_to_path(app, FileKind::Fountain, p); }},
      {"Final Draft export", "tea.fdx",
       [](App& app, const std::filesystem::path& p) { main::export_to_path(app, FileKind::Fdx, p); }},
      {"breakdown CSV", "tea.csv", [](App& app, const std::filesystem::path& p) { files::export_breakdown_csv(app, p); }},
      {"saving a Fountain file", "tea.fountain",
       [](App& app, const std::filesystem::path& p) { (void)files::save_to_path(app, p); }},
  };
  testing::ManualClock clock;
  for (const Fault& fault : faults) {
    for (const Write& write : writes) {
      SCOPED_TRACE(std::string(fault.name) + ", " + write.name);
      testing::TempFolder folder("qirt-write-faults");
      // Holds old bytes before the write, so a target that was emptied, cut short or replaced
      // shows up below.
      const auto target = folder.path / write.file;
      { std::ofstream(target, std::ios::binary) << "old bytes"; }
      App app = testing::app_with_script(clock);
      // Makes the document unsaved. A failed save that moved saved_revision up to the new revision
      // would pass for a success, and the writer could close without a warning.
      ++app.editor.revision;
      const std::uint64_t saved = app.editor.saved_revision;
      {
        FaultGuard guard(fault.error);
        write.run(app, target);
      }
      // An assertion, because the lines below read through the toast.
      ASSERT_TRUE(app.toast);
      EXPECT_EQ(app.toast->kind, ToastKind::Problem);
      EXPECT_NE(app.toast->text.find(std::strerror(fault.error)), std::string::npos) << app.toast->text;
      EXPECT_EQ(read_all(target), "old bytes");
      // The whole listing is compared, so a leftover of whatever name fails the test.
      EXPECT_EQ(names_in(folder.path), std::vector<std::string>{write.file}) << "no temporary is left";
      EXPECT_EQ(app.editor.saved_revision, saved) << "still unsaved";
    }
  }
}

TEST(WriteFaults, PrefsStayWholeAndTheFailureIsReported) {
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    testing::TempFolder folder("qirt-prefs-faults");
    const auto path = folder.path / "prefs.txt";
    Prefs prefs;
    // A good write first, so there is a whole file to lose.
    ASSERT_TRUE(prefs::save_prefs(path, prefs).ok());
    const std::string before = read_all(path);
    // Changes what would be written, so the bytes compared at the end would differ had the new
    // preferences reached the file.
    prefs.zoom = 2.0f;
    {
      FaultGuard guard(fault.error);
      // There is no App here and so no toast: the reason has to come back in the Status.
      const Status saved = prefs::save_prefs(path, prefs);
      ASSERT_FALSE(saved.ok());
      EXPECT_NE(saved.error().text.find(std::strerror(fault.error)), std::string::npos) << saved.error().text;
    }
    EXPECT_EQ(read_all(path), before);
    EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"prefs.txt"});
  }
}

// A duplicate that fills the disk goes again; the original stays.
TEST(WriteFaults, AFailedDuplicateLeavesNoHalfCopy) {
  testing::TempFolder folder("qirt-duplicate-faults");
  const auto story = folder.path / "Story.qirt";
  // 256 KiB against a limit of 64 KiB, so the copy fails with part of it already written. A file
  // below the limit would copy whole and test nothing.
  const std::string bytes(256 * 1024, 'x');
  { std::ofstream(story, std::ios::binary) << bytes; }
  // The lambda is true when the duplicate fails, and the 0 expected here stands for that. The
  // original is written before, outside the limit.
  EXPECT_EQ(testing::with_file_size_limit(64 * 1024, [&] { return !home::duplicate_script_file(story, "{name} copy"); }),
            0);
  EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"Story.qirt"});
  EXPECT_EQ(read_all(story), bytes);
}

// The same for a document file, which is copied through the database.
TEST(WriteFaults, AFailedDocumentDuplicateLeavesNoHalfCopy) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-document-duplicate-faults");
  const auto story = folder.path / "Story.qirt";
  App app = testing::app_with_script(clock);
  // Enough lines to take the database well past the limit used below.
  for (int i = 0; i < 3000; ++i)
    app.editor.script.blocks.push_back(Block{BlockKind::Action, "More rain falls. " + std::to_string(i)});
  ASSERT_TRUE(files::save_to_path(app, story));
  const std::string before = read_all(story);
  // Twice the limit, so the test stops here if the file ever becomes too small for the copy to
  // fail.
  ASSERT_GT(before.size(), 128u * 1024);
  EXPECT_EQ(testing::with_file_size_limit(64 * 1024, [&] { return !home::duplicate_script_file(story, "{name} copy"); }),
            0);
  EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"Story.qirt"});
  EXPECT_EQ(read_all(story), before);
  // With room on the disk the copy is the same document.
  const auto copy = home::duplicate_script_file(story, "{name} copy");
  // The same call without the limit, which shows that the failure above came from the limit and
  // not from the file.
  ASSERT_TRUE(copy) << copy.error().text;
  // Blocks are compared and not bytes: the copy has to hold the same script, not the same file
  // image.
  EXPECT_EQ(store::load_script(copy->string())->blocks, app.editor.script.blocks);
}

// Save As onto another ".qirt" file on a full disk: that file stays whole.
TEST(WriteFaults, SaveAsOntoAnotherQirtFileOnAFullDisk) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-save-as-faults");
  const auto other = folder.path / "other.qirt";
  App app = testing::app_with_script(clock);
  ASSERT_TRUE(files::save_to_path(app, other));
  const std::string before = read_all(other);
  // A second document with no path yet, so this save is its first and lands on a file that belongs
  // to another.
  App writer = testing::app_with_script(clock);
  for (int i = 0; i < 3000; ++i)
    writer.editor.script.blocks.push_back(Block{BlockKind::Action, "More rain falls. " + std::to_string(i)});
  ++writer.editor.revision;
  // The old file fits within its own size and 512 bytes more; a document with 3000 added lines
  // does not. The lambda also wants the path still unset, or the document would be tied to a file
  // that does not hold its text.
  EXPECT_EQ(testing::with_file_size_limit(before.size() + 512, [&] {
              return !files::save_to_path(writer, other) && writer.toast &&
                     writer.toast->text.starts_with("Couldn’t save: ") && !writer.path;
            }),
            0);
  EXPECT_EQ(read_all(other), before);
  EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"other.qirt"});
}

using SerialWriteFaults = testing::SerialTest;

TEST_F(SerialWriteFaults, EpisodeFilesAndTheSerialPdfSayWhyAndLeaveNothingHalfWritten) {
  // Two episodes, though only the first has an old file in the folder. That tests both outcomes:
  // Episode 01 must keep its bytes and Episode 02 must not appear.
  make_serial(2);
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    testing::TempFolder folder("qirt-serial-faults");
    app.path = folder.path / "Drama.qirt";
    const auto out = folder.path / "out";
    std::filesystem::create_directories(out);
    const auto old_episode = out / "Drama - Episode 01.fountain";
    { std::ofstream(old_episode, std::ios::binary) << "old bytes"; }
    app.export_format = 3;
    // The App is shared by both faults, so a toast left from the round before would satisfy the
    // checks below.
    app.toast.reset();
    std::vector<Message> messages;
    {
      FaultGuard guard(fault.error);
      // emitted() runs the task while the fault holds and collects its messages. The App learns of
      // the failure when the message goes through update, after the fault is lifted.
      messages = testing::emitted(serial::export_episodes_to_folder(app, out));
    }
    // Guards the messages[0] that follows.
    ASSERT_EQ(messages.size(), 1u);
    (void)main::update(app, messages[0]);
    ASSERT_TRUE(app.toast);
    EXPECT_EQ(app.toast->kind, ToastKind::Problem);
    EXPECT_NE(app.toast->text.find(std::strerror(fault.error)), std::string::npos) << app.toast->text;
    EXPECT_EQ(read_all(old_episode), "old bytes");
    EXPECT_EQ(names_in(out), std::vector<std::string>{"Drama - Episode 01.fountain"});

    const auto pdf = out / "Drama.pdf";
    // Cleared again, or the problem shown for the episodes would pass for the PDF's.
    app.toast.reset();
    {
      FaultGuard guard(fault.error);
      messages = testing::emitted(serial::export_serial_pdf(app, pdf));
    }
    ASSERT_EQ(messages.size(), 1u);
    (void)main::update(app, messages[0]);
    ASSERT_TRUE(app.toast);
    EXPECT_EQ(app.toast->kind, ToastKind::Problem);
    // Unlike the first episode there was no PDF before, so a failed export must leave none, not
    // even an empty one.
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(names_in(out), std::vector<std::string>{"Drama - Episode 01.fountain"});
  }
}

}  // namespace
}  // namespace qirt
