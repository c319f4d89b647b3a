#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "app/files/autosave.hpp"
#include "app/files/path_escape.hpp"
#include "app/files/recovery.hpp"
#include "app/files/save.hpp"
#include "app/files/save_failure.hpp"
#include "app/files/save_prompt.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/saving.hpp"
#include "qirt/store/write.hpp"
#include "support/file_size_limit.hpp"
#include "support/file_test.hpp"
#include "support/files.hpp"
#include "support/other_user.hpp"
#include "support/tasks.hpp"

namespace qirt {
namespace {

using testing::read_all;

struct AutosaveTest : testing::FileTest {
  AutosaveTest() : FileTest("qirt-autosave") {}
  std::filesystem::path recovery = folder.path / "recovery";

  void SetUp() override {
    std::filesystem::create_directories(recovery);
    app.recovery_path = recovery / "session-100-7.qirt";
  }
  // An edit the way the editor counts it.
  void type(const std::string& text) {
    app.editor.script.blocks.back().text += text;
    ++app.editor.revision;
  }
  // A longer script saved to `path`: the test then types into the last of its blocks.
  void save_long_script(int blocks, const std::filesystem::path& path) {
    for (int i = 0; i < blocks; ++i)
      app.editor.script.blocks.push_back(Block::make(BlockKind::Action, "Rain " + std::to_string(i)));
    ASSERT_TRUE(files::save_to_path(app, path));
  }
  // Runs the tick's job at once and hands its result back, as the loop would.
  bool tick() {
    const auto messages = testing::emitted(files::autosave(app));
    if (messages.empty()) return false;
    const auto* done = messages.front().get<msg::BackgroundSaveFinished>();
    if (!done) return false;
    files::finish_autosave(app, done->document_generation, done->saved_revision, done->copy == 1, done->error);
    return true;
  }
  std::filesystem::path copy() const { return *app.recovery_path; }
};

TEST_F(AutosaveTest, QirtDocumentIsSavedInPlace) {
  ASSERT_TRUE(files::save_to_path(app, folder.path / "rain.qirt"));
  type(" Thunder.");
  ASSERT_TRUE(tick());
  EXPECT_EQ(app.editor.saved_revision, app.editor.revision);
  EXPECT_EQ(store::load_script((folder.path / "rain.qirt").string())->blocks, app.editor.script.blocks);
  EXPECT_FALSE(std::filesystem::exists(copy()));
}

TEST_F(AutosaveTest, OtherDocumentsGoToTheRecoveryCopy) {
  const auto fountain_path = folder.path / "rain.fountain";
  ASSERT_TRUE(files::save_to_path(app, fountain_path));
  const std::string on_disk = read_all(fountain_path);
  type(" Thunder.");
  ASSERT_TRUE(tick());
  EXPECT_EQ(read_all(fountain_path), on_disk);
  EXPECT_NE(app.editor.saved_revision, app.editor.revision);
  EXPECT_EQ(store::load_script(copy().string())->blocks, app.editor.script.blocks);
  EXPECT_EQ(files::read_sidecar(copy()), fountain_path);
  // The same revision is not written twice.
  EXPECT_FALSE(tick());

  ASSERT_TRUE(files::save_to_path(app, fountain_path));
  EXPECT_FALSE(std::filesystem::exists(copy()));
  EXPECT_FALSE(std::filesystem::exists(files::sidecar_path(copy())));
}

TEST_F(AutosaveTest, UntitledCopyHasNoSidecarEvenWhenAStaleOneWasThere) {
  std::ofstream(files::sidecar_path(copy())) << (folder.path / "unrelated.fountain").string();
  type(" Thunder.");
  ASSERT_TRUE(tick());
  EXPECT_TRUE(std::filesystem::exists(copy()));
  EXPECT_FALSE(std::filesystem::exists(files::sidecar_path(copy())));
}

TEST_F(AutosaveTest, TicksThatWriteNothing) {
  EXPECT_FALSE(tick()) << "saved";
  type("x");
  app.saving = true;
  EXPECT_FALSE(tick()) << "a write in flight";
  app.saving = false;
  app.last_background_save = app.editor.revision;
  EXPECT_FALSE(tick()) << "already autosaved";
}

TEST_F(AutosaveTest, FailureToastsOncePerRunOfFailures) {
  int shown = 0;
  for (bool fails : {true, true, false, true}) {
    app.toast.reset();
    app.saving = true;
    files::finish_autosave(app, app.document_generation, app.editor.revision, true,
                           fails ? std::optional<std::string>("disk full") : std::nullopt);
    EXPECT_FALSE(app.saving);
    if (app.toast) {
      ++shown;
      EXPECT_EQ(app.toast->text, "Couldn’t save: disk full. Check that the folder is writable and try again.");
    }
  }
  EXPECT_EQ(shown, 2);
}

TEST_F(AutosaveTest, WithoutARecoveryFolderTheWriterIsTold) {
  app.recovery_path.reset();
  type("x");
  EXPECT_FALSE(tick());
  ASSERT_TRUE(app.toast);
  EXPECT_TRUE(app.toast->text.starts_with("Couldn’t save: ")) << app.toast->text;
}

// An autosave whose snapshot is older than a manual save never puts its text
// over the saved one nor unmarks the save; a result for another document marks nothing.
TEST_F(AutosaveTest, OlderWritesYieldToNewerOnes) {
  const auto path = folder.path / "rain.qirt";
  ASSERT_TRUE(files::save_to_path(app, path));
  type(" older");
  const Task in_flight = files::autosave(app);
  const std::uint64_t older = app.editor.revision;
  type(" newer");
  ASSERT_TRUE(files::save_to_path(app, path));
  const auto newer_blocks = app.editor.script.blocks;
  const auto messages = testing::emitted(in_flight);
  ASSERT_EQ(messages.size(), 1u);
  const auto* done = messages.front().get<msg::BackgroundSaveFinished>();
  ASSERT_TRUE(done && !done->error);
  files::finish_autosave(app, done->document_generation, older, false, std::nullopt);
  EXPECT_EQ(store::load_script(path.string())->blocks, newer_blocks);
  EXPECT_EQ(app.editor.saved_revision, app.editor.revision);

  type(" more");
  files::finish_autosave(app, app.document_generation + 1, app.editor.revision, false, std::nullopt);
  EXPECT_NE(app.editor.saved_revision, app.editor.revision);
}

TEST_F(AutosaveTest, RestoreOpensUnderTheOriginalPathAndStaysProtected) {
  const auto leftover = recovery / "session-50-3.qirt";
  const auto fountain_path = folder.path / "dhoop.fountain";
  std::ofstream(fountain_path) << "EXT. ROOF - DAY\n";  // the file, older than the copy
  Script earlier = fountain::parse("EXT. ROOF - DAY\n\nDhoop on the roof.\n");
  ASSERT_TRUE(store::save_file(leftover.string(), earlier, std::nullopt).ok());
  std::ofstream(files::sidecar_path(leftover)) << fountain_path.string();

  EXPECT_EQ(files::find_leftover_session(app.recovery_path, recovery), leftover);
  (void)files::recover_session(app, leftover);
  EXPECT_EQ(app.path, fountain_path);
  EXPECT_EQ(app.editor.script.blocks, earlier.blocks);
  EXPECT_EQ(app.editor.saved_revision, std::numeric_limits<std::uint64_t>::max());
  // The leftover became this run's copy, so a crash now still offers the text.
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_FALSE(std::filesystem::exists(files::sidecar_path(leftover)));
  EXPECT_EQ(store::load_script(copy().string())->blocks, earlier.blocks);
  EXPECT_EQ(files::read_sidecar(copy()), fountain_path);
  EXPECT_FALSE(files::find_leftover_session(app.recovery_path, recovery));

  // Closing asks first; saving writes the Fountain file and clears the copy.
  ASSERT_TRUE(files::save_to_path(app, *files::savable_path(app)));
  EXPECT_EQ(read_all(fountain_path), fountain::write(app.editor.script));
  EXPECT_FALSE(std::filesystem::exists(copy()));
}

TEST_F(AutosaveTest, RestoreOfBadCopiesAndSidecars) {
  const auto leftover = recovery / "session-50-3.qirt";
  std::ofstream(leftover) << "not a database";
  (void)files::recover_session(app, leftover);
  ASSERT_TRUE(app.toast);
  EXPECT_TRUE(app.toast->text.starts_with("Couldn’t open that file: ")) << app.toast->text;
  // Kept aside, where no later start offers it again.
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_TRUE(std::filesystem::exists(recovery / "refused" / leftover.filename()));

  const std::string sidecars[] = {"relative/path.fountain", "/a.fountain\n/b.fountain", "", "/bad%escape"};
  for (const std::string& text : sidecars) {
    std::ofstream(files::sidecar_path(leftover), std::ios::trunc) << text;
    EXPECT_FALSE(files::read_sidecar(leftover)) << text;
  }
}

// Restore replaces the open document: unsaved changes are asked about first.
TEST_F(AutosaveTest, RestoreGoesThroughTheSavePrompt) {
  const auto leftover = recovery / "session-50-3.qirt";
  ASSERT_TRUE(store::save_file(leftover.string(), fountain::parse("EXT. ROOF - DAY\n\nDhoop.\n"), std::nullopt).ok());
  type(" unsaved");
  const auto before = app.editor.script.blocks;
  (void)main::update(app, msg::RecoverSession{msg::FileChoice{leftover.string(), 0}});
  EXPECT_EQ(app.editor.script.blocks, before) << "the prompt comes first";
  EXPECT_TRUE(std::filesystem::exists(leftover));

  app.editor.saved_revision = app.editor.revision;
  (void)main::update(app, msg::RecoverSession{msg::FileChoice{leftover.string(), 0}});
  EXPECT_NE(app.editor.script.blocks, before);
  EXPECT_FALSE(std::filesystem::exists(leftover));
}

// The autosave mark belongs to one document: the next one's equal revision is still written.
TEST_F(AutosaveTest, ANewDocumentIsAutosavedAtAnyRevision) {
  type("x");
  ASSERT_TRUE(tick());
  const auto written = app.editor.revision;
  main::install_opened_document(app, fountain::parse("INT. ROOM - DAY\n\nQuiet.\n"), std::nullopt, std::nullopt);
  while (app.editor.revision < written) type("y");
  ASSERT_EQ(app.editor.revision, written);
  EXPECT_TRUE(tick());
  EXPECT_EQ(store::load_script(copy().string())->blocks, app.editor.script.blocks);
}

// A close while the copy is being written leaves nothing for the next start to offer.
TEST_F(AutosaveTest, CloseDuringAWriteLeavesNoCopy) {
  type("x");
  ASSERT_TRUE(tick());
  type("y");
  const Task in_flight = files::autosave(app);
  app.editor.saved_revision = app.editor.revision;  // "Don't Save" was answered
  (void)files::continue_pending_action(app, PendingAction{pending::Close{1}});
  EXPECT_FALSE(std::filesystem::exists(copy()));
  (void)testing::emitted(in_flight);
  EXPECT_FALSE(std::filesystem::exists(copy()));
  EXPECT_FALSE(files::find_leftover_session(std::nullopt, recovery));
}

// A ".qirt" file that cannot take the write still leaves the text in this
// run's copy, whose sidecar names the file; once the file takes a write the
// copy goes, or the next start would offer older text.
TEST_F(AutosaveTest, AFailedInPlaceWriteLeavesTheTextInTheCopy) {
  const auto path = folder.path / "rain.qirt";
  ASSERT_TRUE(files::save_to_path(app, path));
  const auto good = folder.path / "good.bytes";
  std::filesystem::copy_file(path, good);
  std::ofstream(path, std::ios::trunc) << "not a database";
  type(" Thunder.");
  ASSERT_TRUE(tick());
  ASSERT_TRUE(app.toast);
  EXPECT_TRUE(app.toast->text.starts_with("Couldn’t save: ")) << app.toast->text;
  EXPECT_NE(app.editor.saved_revision, app.editor.revision);
  EXPECT_EQ(read_all(path), "not a database");
  ASSERT_TRUE(std::filesystem::exists(copy()));
  EXPECT_EQ(store::load_script(copy().string())->blocks, app.editor.script.blocks);
  EXPECT_EQ(files::read_sidecar(copy()), path);

  std::filesystem::copy_file(good, path, std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(tick());
  EXPECT_EQ(app.editor.saved_revision, app.editor.revision);
  EXPECT_EQ(store::load_script(path.string())->blocks, app.editor.script.blocks);
  EXPECT_FALSE(std::filesystem::exists(copy()));
  EXPECT_FALSE(std::filesystem::exists(files::sidecar_path(copy())));
}

// The write made as the program is told to end: by the autosave's rules, at once.
TEST_F(AutosaveTest, TheLastWriteBeforeTheEnd) {
  struct Case {
    const char* name;
    const char* file;  // the document's file, "" for untitled
    bool edited;
    bool in_place, copy, sidecar;
  };
  const Case cases[] = {
      {"fountain, edited", "a.fountain", true, false, true, true},
      {"qirt, edited", "a.qirt", true, true, false, false},
      {"untitled, edited", "", true, false, true, false},
      {"fountain, saved", "a.fountain", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files::remove_recovery_copy(copy());
    std::optional<std::filesystem::path> path;
    if (*c.file) {
      path = folder.path / c.file;
      std::filesystem::remove(*path);
      ASSERT_TRUE(files::save_to_path(app, *path));
    } else {
      main::install_opened_document(app, fountain::parse(testing::short_script), std::nullopt, std::nullopt);
      app.editor.saved_revision = app.editor.revision;
    }
    const std::string on_disk = path ? read_all(*path) : "";
    if (c.edited) type(" Last words.");
    ASSERT_TRUE(files::autosave_before_exit(app).ok());
    if (c.in_place) {
      EXPECT_EQ(store::load_script(path->string())->blocks, app.editor.script.blocks);
    } else if (path) {
      EXPECT_EQ(read_all(*path), on_disk);
    }
    EXPECT_EQ(std::filesystem::exists(copy()), c.copy);
    if (c.copy) {
      EXPECT_EQ(store::load_script(copy().string())->blocks, app.editor.script.blocks);
    }
    EXPECT_EQ(std::filesystem::exists(files::sidecar_path(copy())), c.sidecar);
    if (c.sidecar) {
      EXPECT_EQ(files::read_sidecar(copy()), path);
    }
  }
  // Nothing protects a Fountain file without a recovery folder: said, not hidden.
  app.recovery_path.reset();
  type(" more");
  EXPECT_FALSE(files::autosave_before_exit(app).ok());
}

// The copy is a store file holding the writer's settings, whatever the
// format of the file it came from.
TEST_F(AutosaveTest, RestoreKeepsTheCopysSettings) {
  const auto leftover = recovery / "session-50-3.qirt";
  Script earlier = fountain::parse("EXT. ROOF - DAY\n\nDhoop on the roof.\n");
  earlier.settings.paper = Paper::A4;
  earlier.settings.language = Language::Urdu;
  earlier.settings.numerals = Numerals::Urdu;
  ASSERT_NE(app.editor.script.settings, earlier.settings);
  std::ofstream(folder.path / "dhoop.fountain") << "EXT. ROOF - DAY\n";
  ASSERT_TRUE(store::save_file(leftover.string(), earlier, std::nullopt).ok());
  std::ofstream(files::sidecar_path(leftover)) << (folder.path / "dhoop.fountain").string();
  (void)files::recover_session(app, leftover);
  EXPECT_EQ(app.editor.script.settings, earlier.settings);
  EXPECT_EQ(app.path, folder.path / "dhoop.fountain");
}

// Counts the block rows the store writes while it lives.
struct RowCounter {
  int rows = 0;
  store::RowHook hook = [this](std::int64_t) { ++rows; };
  RowCounter() { store::inject_row_hook(&hook); }
  ~RowCounter() { store::inject_row_hook(nullptr); }
};

// Typing into a long Fountain script: after the copy's first write each
// autosave writes only the block typed into. A copy that is no longer as the
// last write left it is written whole, and holds the text either way.
TEST_F(AutosaveTest, TheCopyTakesOnlyWhatChangedUnlessItIsNoLongerAsLeft) {
  const auto fountain_path = folder.path / "rain.fountain";
  save_long_script(300, fountain_path);
  const std::size_t blocks = app.editor.script.blocks.size();
  auto expect_copy_holds_the_text = [&] {
    auto loaded = store::load_serial(copy().string());
    ASSERT_TRUE(loaded) << loaded.error().text();
    EXPECT_EQ(loaded->script, app.editor.script);
    EXPECT_EQ(files::read_sidecar(copy()), fountain_path);
  };
  {
    RowCounter counter;
    type(" Thunder.");
    ASSERT_TRUE(tick());
    EXPECT_EQ(counter.rows, static_cast<int>(blocks)) << "the first write makes the copy";
  }
  for (int i = 0; i < 3; ++i) {
    RowCounter counter;
    type(" Drip.");
    ASSERT_TRUE(tick());
    EXPECT_EQ(counter.rows, 1);
    expect_copy_holds_the_text();
  }
  struct Touch {
    const char* name;
    std::function<void()> apply;
  };
  const Touch touches[] = {
      {"a row changed by another program",
       [&] {
         auto db = store::open_script(copy().string());
         ASSERT_TRUE(db);
         EXPECT_TRUE(store::exec(*db, "UPDATE blocks SET text = 'theirs' WHERE pos = 2"));
       }},
      {"damaged", [&] { std::ofstream(copy(), std::ios::trunc) << "not a database"; }},
      {"removed", [&] { std::filesystem::remove(copy()); }},
      {"another script put in its place",
       [&] {
         const auto other = recovery / "other.qirt";
         ASSERT_TRUE(store::save_file(other.string(), fountain::parse("INT. ROOM - DAY\n\nQuiet.\n"), std::nullopt).ok());
         std::filesystem::rename(other, copy());
       }},
  };
  for (const Touch& touch : touches) {
    SCOPED_TRACE(touch.name);
    touch.apply();
    RowCounter counter;
    type(" Wind.");
    ASSERT_TRUE(tick());
    EXPECT_FALSE(app.toast && app.toast->kind == ToastKind::Problem) << app.toast->text;
    EXPECT_EQ(counter.rows, static_cast<int>(blocks));
    expect_copy_holds_the_text();
  }
}

// A ".qirt" document's own autosave, in place, changes only the typed block's
// rows too, after the save that opened the run of writes.
TEST_F(AutosaveTest, AQirtFilesAutosaveWritesOnlyTheTypedBlock) {
  const auto path = folder.path / "rain.qirt";
  save_long_script(100, path);
  // The day's first autosave also keeps the text it replaces as a version (an image of its own).
  type(" Thunder.");
  ASSERT_TRUE(tick());
  for (int i = 0; i < 2; ++i) {
    RowCounter counter;
    type(" Drip.");
    ASSERT_TRUE(tick());
    EXPECT_EQ(counter.rows, 1);
    EXPECT_EQ(app.editor.saved_revision, app.editor.revision);
    EXPECT_EQ(store::load_script(path.string())->blocks, app.editor.script.blocks);
  }
}

// Killed in the middle of the copy's write: the next start restores the text
// of the last write that ended.
TEST_F(AutosaveTest, AKillDuringTheCopysWriteLeavesTheLastWrittenText) {
  const auto fountain_path = folder.path / "rain.fountain";
  save_long_script(50, fountain_path);
  type(" Thunder.");
  ASSERT_TRUE(tick());
  const Script written = app.editor.script;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (std::size_t i = 10; i < 40; ++i) app.editor.script.blocks[i].text += " changed";
    ++app.editor.revision;
    int rows = 0;
    store::RowHook kill_at = [&](std::int64_t) {
      if (++rows == 15) ::raise(SIGKILL);
    };
    store::inject_row_hook(&kill_at);
    (void)tick();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the write ran to its end";
  App next = testing::app_with_script(clock);
  next.recovery_path = recovery / "session-200-8.qirt";
  EXPECT_EQ(files::find_leftover_session(next.recovery_path, recovery), copy());
  (void)files::recover_session(next, copy());
  EXPECT_EQ(next.path, fountain_path);
  EXPECT_EQ(next.editor.script.blocks, written.blocks);
}

// A full disk and a folder that cannot be written stop the copy's write with
// the error a whole write gives there, and the copy keeps the last text.
TEST_F(AutosaveTest, ACopyThatCannotGrowOrBeWrittenKeepsItsTextAndSaysWhy) {
  const auto fountain_path = folder.path / "rain.fountain";
  ASSERT_TRUE(files::save_to_path(app, fountain_path));
  type(" Thunder.");
  ASSERT_TRUE(tick());
  const auto written = app.editor.script.blocks;
  const auto size = std::filesystem::file_size(copy());
  for (int i = 0; i < 3000; ++i)
    app.editor.script.blocks.push_back(Block::make(BlockKind::Action, "More rain falls. " + std::to_string(i)));
  ++app.editor.revision;
  auto fails_as_a_whole_write_does = [&] {
    // What writing the copy whole says here: the error the writer is to see.
    const auto whole = store::save_replacing(copy().string(), app.editor.script, std::nullopt);
    if (whole) return false;
    app.toast.reset();
    if (!tick() || !app.toast) return false;
    return app.toast->text == files::save_failure_text(false, whole.error().to_error().text);
  };
  EXPECT_EQ(testing::with_file_size_limit(size + 512, fails_as_a_whole_write_does), 0) << "full disk";
  EXPECT_EQ(store::load_script(copy().string())->blocks, written);
  if (testing::can_become_nobody()) {
    const auto owner = [&](const std::filesystem::path& p) { return ::chown(p.c_str(), testing::nobody_uid, testing::nobody_gid); };
    ASSERT_EQ(owner(copy()), 0);
    ASSERT_EQ(owner(files::sidecar_path(copy())), 0);
    ::chmod(recovery.c_str(), 0555);
    EXPECT_EQ(testing::as_nobody([&]() -> std::string { return fails_as_a_whole_write_does() ? "" : "not as a whole write"; }),
              "")
        << "read-only folder";
    ::chmod(recovery.c_str(), 0700);
    EXPECT_EQ(store::load_script(copy().string())->blocks, written);
  }
  // No temporary and no journal is left beside the copy.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(recovery))
    if (entry.path().filename().string().find("session-100-7") != std::string::npos)
      left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"session-100-7.origin", "session-100-7.qirt"}));
}

TEST(PathEscape, RoundTripsEveryByte) {
  const std::string paths[] = {"/plain/رات.fountain", "/odd\xff\xfe/name.txt", "/100%/done", "/line\nbreak",
                               "/already%41"};
  for (const std::string& p : paths) {
    const std::string escaped = files::escape_path(p);
    EXPECT_EQ(escaped.find('\n'), std::string::npos);
    EXPECT_EQ(files::unescape_path(escaped), std::filesystem::path(p)) << escaped;
  }
  EXPECT_EQ(files::escape_path("/plain/رات.fountain"), "/plain/رات.fountain");
}

}  // namespace
}  // namespace qirt
