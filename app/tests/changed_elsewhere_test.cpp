// A document file that someone else changed while it was open: another
// window of this program, another program rewriting it, a move or a delete.
// Nothing of either side is written over unasked: the window's text goes to
// its recovery copy and the writer is asked what to do.

#include <gtest/gtest.h>

#include <fstream>

#include "app/files/autosave.hpp"
#include "app/files/document_file.hpp"
#include "app/files/open.hpp"
#include "app/files/recovery.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/messages/typing.hpp"
#include "app/shell/update.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/store/file.hpp"
#include "qirt/store/versions.hpp"
#include "support/dialogs.hpp"
#include "support/files.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

using testing::read_all;

// One window: its state, with a recovery copy of its own, and a desktop that
// answers its dialogs as the test says.
struct Window {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  testing::DialogContext desk;
  Window(const std::filesystem::path& recovery, const std::string& session) {
    app.recovery_path = recovery / ("session-" + session + ".qirt");
  }
  // Hands what a task gives back to update, as the loop would, until nothing comes.
  void settle(Task task) {
    for (int round = 0; round < 10 && !task.is_none(); ++round) {
      std::vector<Task> next;
      for (Message& m : desk.run(task)) next.push_back(main::update(app, std::move(m)));
      task = batch(std::move(next));
    }
  }
  void open(const std::filesystem::path& path) { settle(main::update(app, msg::OpenPath{{path.string(), 0}})); }
  void type(const std::string& text) { settle(main::update(app, msg::TypedText{text})); }
  void autosave() { settle(main::update(app, Message(MessageTag::AutosaveTick))); }
  void save() { settle(main::update(app, Message(MessageTag::Save))); }
  void answer(files::ConflictChoice choice) {
    settle(main::update(app, msg::FileConflictAnswered{app.document_generation, static_cast<std::uint8_t>(choice)}));
  }
  std::string text() const { return fountain::write(app.editor.script); }
  std::vector<std::string> questions() const {
    std::vector<std::string> out;
    for (const auto& d : desk.desk.dialogs) out.push_back(d.title);
    return out;
  }
  bool saved() const { return app.editor.saved_revision == app.editor.revision; }
};

struct ChangedElsewhere : ::testing::Test {
  testing::TempFolder folder{"qirt-elsewhere"};
  std::filesystem::path recovery = folder.path / "recovery";
  void SetUp() override { std::filesystem::create_directories(recovery); }

  std::filesystem::path qirt_file(const std::string& name, const std::string& fountain_text) {
    const auto path = folder.path / name;
    EXPECT_TRUE(store::save_file(path.string(), fountain::parse(fountain_text), std::nullopt).ok());
    return path;
  }
  static std::string stored_text(const std::filesystem::path& path) {
    auto script = store::load_script(path.string());
    return script ? fountain::write(*script) : "(unreadable)";
  }
  static bool holds(const std::filesystem::path& path, const std::string& words) {
    return stored_text(path).find(words) != std::string::npos;
  }
};

constexpr const char* scene = "INT. TEA STALL - NIGHT\n\nSteam.\n";
constexpr const char* theirs = "EXT. ROAD - DAY\n\nTheirs.\n";

TEST_F(ChangedElsewhere, TwoWindowsOnOneFileNeverEraseEachOthersEdit) {
  const auto path = qirt_file("chai.qirt", scene);
  Window first(recovery, "1-1"), second(recovery, "2-2");
  first.open(path);
  EXPECT_FALSE(first.app.toast);
  second.open(path);
  ASSERT_TRUE(second.app.toast) << "the second window is told the file is open in another";
  EXPECT_EQ(second.app.toast->text,
            "“chai.qirt” is open in another Qirt window too. Qirt asks before one writes over the other.");

  first.type("Ahmed: ");
  first.autosave();
  ASSERT_TRUE(holds(path, "Ahmed: ")) << "the first window saves in place";
  EXPECT_TRUE(first.saved());
  second.type("Zara: ");
  second.autosave();
  EXPECT_TRUE(holds(path, "Ahmed: ")) << "the second window's autosave kept the first's edit";
  EXPECT_FALSE(holds(path, "Zara: "));
  ASSERT_TRUE(std::filesystem::exists(*second.app.recovery_path)) << "the second window's text went to its copy";
  EXPECT_TRUE(holds(*second.app.recovery_path, "Zara: "));
  EXPECT_EQ(files::read_origin(*second.app.recovery_path)->path, path);
  ASSERT_EQ(second.questions(), std::vector<std::string>{"“chai.qirt” was changed by another program or window"});
  EXPECT_EQ(second.desk.desk.dialogs[0].buttons, (std::vector<std::string>{"Keep Both…", "Reload Theirs", "Write Over It"}));
  EXPECT_FALSE(second.saved());

  // Not now: more typing goes on into the copy, without asking again.
  second.type("more ");
  second.autosave();
  EXPECT_TRUE(holds(*second.app.recovery_path, "Zara: more "));
  EXPECT_EQ(second.questions().size(), 1u);
  // The first window goes on saving in place: its file is still the one it wrote.
  first.type("Chai! ");
  first.autosave();
  EXPECT_TRUE(holds(path, "Ahmed: Chai! "));
  EXPECT_TRUE(first.questions().empty());
  // Reload: the second window takes the file as it is now, and its copy goes.
  second.answer(files::ConflictChoice::Reload);
  EXPECT_NE(second.text().find("Ahmed: Chai! "), std::string::npos);
  EXPECT_TRUE(second.saved());
  EXPECT_FALSE(second.app.file_conflict);
  EXPECT_FALSE(std::filesystem::exists(*second.app.recovery_path));
}

// The day's version was taken by the first autosave; the other program's
// text, written over only when the writer says so, is kept as a version.
TEST_F(ChangedElsewhere, AQirtRewrittenByAnotherProgramIsKeptWhenWrittenOver) {
  const auto path = qirt_file("chai.qirt", scene);
  Window window(recovery, "1-1");
  window.open(path);
  window.type("Early ");
  window.autosave();
  ASSERT_TRUE(window.saved());
  ASSERT_TRUE(store::save_file(path.string(), fountain::parse(theirs), std::nullopt).ok());
  window.type("Mine: ");
  window.autosave();
  EXPECT_TRUE(holds(path, "Theirs."));
  EXPECT_FALSE(holds(path, "Mine: "));
  EXPECT_TRUE(holds(*window.app.recovery_path, "Mine: "));
  ASSERT_EQ(window.questions().size(), 1u);
  ASSERT_TRUE(window.app.file_conflict);
  EXPECT_FALSE(window.app.file_conflict->missing);

  window.answer(files::ConflictChoice::WriteOver);
  EXPECT_TRUE(holds(path, "Mine: "));
  EXPECT_TRUE(window.saved());
  EXPECT_FALSE(window.app.file_conflict);
  EXPECT_FALSE(std::filesystem::exists(*window.app.recovery_path));
  const auto versions = store::list_versions(path.string(), 0);
  ASSERT_TRUE(versions);
  std::optional<std::int64_t> kept;
  for (const auto& v : *versions)
    if (v.label.starts_with("Changed elsewhere · ")) kept = v.id;
  ASSERT_TRUE(kept) << "their text is kept as a version";
  EXPECT_EQ(fountain::write(*store::load_version(path.string(), *kept)), fountain::write(fountain::parse(theirs)));
  // And the window's next autosave writes in place again, unasked.
  window.type("Later ");
  window.autosave();
  EXPECT_TRUE(holds(path, "Mine: Later "));
  EXPECT_EQ(window.questions().size(), 1u);
}

TEST_F(ChangedElsewhere, AFountainRewrittenElsewhereIsNotReplacedBySave) {
  const auto path = folder.path / "chai.fountain";
  { std::ofstream(path) << scene; }
  Window window(recovery, "1-1");
  window.open(path);
  { std::ofstream(path, std::ios::trunc) << theirs; }
  window.type("Mine: ");
  window.save();
  EXPECT_EQ(read_all(path), theirs);
  ASSERT_TRUE(std::filesystem::exists(*window.app.recovery_path));
  EXPECT_TRUE(holds(*window.app.recovery_path, "Mine: "));
  EXPECT_EQ(window.questions(), std::vector<std::string>{"“chai.fountain” was changed by another program or window"});
  // Saving again asks again; the file is still theirs.
  window.save();
  EXPECT_EQ(window.questions().size(), 2u);
  EXPECT_EQ(read_all(path), theirs);

  // Keep both: the text is saved under a new name, their file stays.
  const auto mine = folder.path / "chai mine.fountain";
  window.desk.desk.save_as = mine;
  window.answer(files::ConflictChoice::KeepBoth);
  EXPECT_EQ(read_all(path), theirs);
  EXPECT_NE(read_all(mine).find("Mine: "), std::string::npos);
  EXPECT_EQ(window.app.path, mine);
  EXPECT_TRUE(window.saved());
  EXPECT_FALSE(window.app.file_conflict);
  EXPECT_FALSE(std::filesystem::exists(*window.app.recovery_path));
}

TEST_F(ChangedElsewhere, AQirtMovedOrDeletedIsNotMadeAgainUnasked) {
  for (const bool moved : {true, false}) {
    SCOPED_TRACE(moved ? "moved" : "deleted");
    const auto path = qirt_file("chai.qirt", scene);
    Window window(recovery, moved ? "1-1" : "2-2");
    window.open(path);
    const auto elsewhere = folder.path / "kept" / "chai.qirt";
    if (moved) {
      std::filesystem::create_directories(elsewhere.parent_path());
      std::filesystem::rename(path, elsewhere);
    } else {
      std::filesystem::remove(path);
    }
    window.type("Mine: ");
    window.autosave();
    EXPECT_FALSE(std::filesystem::exists(path)) << "no file made again at the old path";
    EXPECT_FALSE(moved && holds(elsewhere, "Mine: "));
    ASSERT_TRUE(std::filesystem::exists(*window.app.recovery_path));
    EXPECT_TRUE(holds(*window.app.recovery_path, "Mine: "));
    ASSERT_EQ(window.questions(), std::vector<std::string>{"“chai.qirt” was moved or deleted"});
    EXPECT_EQ(window.desk.desk.dialogs[0].buttons,
              (std::vector<std::string>{"Save as…", "Save Here Again", "Not Now"}));
    // Save here again: the writer's text makes the file anew.
    window.answer(files::ConflictChoice::WriteOver);
    EXPECT_TRUE(holds(path, "Mine: "));
    EXPECT_TRUE(window.saved());
    EXPECT_FALSE(moved && holds(elsewhere, "Mine: ")) << "the moved file stays as it was";
    std::filesystem::remove_all(elsewhere.parent_path());
    std::filesystem::remove(path);
  }
}

// The question in both interface languages.
TEST(ChangedFileQuestion, SpeaksTheInterfaceLanguage) {
  const auto english = files::changed_file_dialog(false, "chai.qirt", false);
  EXPECT_EQ(english.title, "“chai.qirt” was changed by another program or window");
  EXPECT_TRUE(english.text.starts_with("Your changes are safe in a recovery copy.")) << english.text;
  const auto urdu = files::changed_file_dialog(true, "chai.qirt", false);
  EXPECT_EQ(urdu.title, "«chai.qirt» کسی اور پروگرام یا ونڈو میں بدلی گئی ہے");
  EXPECT_EQ(urdu.buttons, (std::vector<std::string>{"دونوں رکھیں…", "ان کا نسخہ کھولیں", "اس پر لکھ دیں"}));
  const auto gone = files::changed_file_dialog(true, "chai.qirt", true);
  EXPECT_EQ(gone.title, "«chai.qirt» کہیں منتقل یا حذف ہو گئی ہے");
  EXPECT_EQ(gone.buttons, (std::vector<std::string>{"نئے نام سے محفوظ کریں…", "یہیں دوبارہ محفوظ کریں", "ابھی نہیں"}));
  // Closing the dialog without a button is Not Now, whatever it asked.
  for (const bool missing : {false, true})
    EXPECT_EQ(files::conflict_choice(gui::MessageAnswer::Dismissed, missing), files::ConflictChoice::NotNow);
  EXPECT_EQ(files::conflict_choice(gui::MessageAnswer::Second, true), files::ConflictChoice::WriteOver);
  EXPECT_EQ(files::conflict_choice(gui::MessageAnswer::Third, false), files::ConflictChoice::WriteOver);
}

// A restore goes into the file its copy came from only while that file is
// still the one the copy was made from; otherwise the text comes back untitled.
TEST_F(ChangedElsewhere, ARestoreNeverWritesIntoAnotherScript) {
  struct Case {
    const char* name;
    const char* file;
    enum Then { Unchanged, AnotherScript, Deleted } then;
    bool into_origin;
    const char* toast;  // after the restore; "" for none
  };
  const Case cases[] = {
      {"a .qirt left as it was", "chai.qirt", Case::Unchanged, true, ""},
      {"a .qirt that became another script", "chai.qirt", Case::AnotherScript, false,
       "“chai.qirt”, which this copy came from, has changed since, so the restored text is untitled: save it where you "
       "want it."},
      {"a .qirt deleted", "chai.qirt", Case::Deleted, false,
       "“chai.qirt”, which this copy came from, is no longer there, so the restored text is untitled: save it where "
       "you want it."},
      {"a Fountain file left as it was", "chai.fountain", Case::Unchanged, true, ""},
      {"a Fountain file rewritten", "chai.fountain", Case::AnotherScript, false,
       "“chai.fountain”, which this copy came from, has changed since, so the restored text is untitled: save it "
       "where you want it."},
  };
  const std::string other = "INT. OTHER SCRIPT - DAY\n\nGeneration four.\n";
  int session = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = folder.path / c.file;
    std::filesystem::remove(path);
    const bool qirt = path.extension() == ".qirt";
    if (qirt) ASSERT_TRUE(store::save_file(path.string(), fountain::parse(scene), std::nullopt).ok());
    else std::ofstream(path) << scene;
    std::filesystem::path copy;
    {
      Window crashed(recovery, std::to_string(++session) + "-1");
      crashed.open(path);
      copy = *crashed.app.recovery_path;
      crashed.type("Mine: ");
      // The text is in the copy when the window ends without a save (a crash, for a .qirt once its write failed).
      ASSERT_TRUE(files::keep_in_recovery_copy(crashed.app).ok());
    }
    if (c.then == Case::AnotherScript && qirt) {
      ASSERT_TRUE(store::save_file(path.string(), fountain::parse(other), std::nullopt).ok());
    } else if (c.then == Case::AnotherScript) {
      std::ofstream(path, std::ios::trunc) << other;
    } else if (c.then == Case::Deleted) {
      std::filesystem::remove(path);
    }
    const std::string before = std::filesystem::exists(path) ? (qirt ? stored_text(path) : read_all(path)) : "";
    Window next(recovery, std::to_string(++session) + "-2");
    (void)main::update(next.app, msg::RecoverSession{{copy.string(), 0}});
    EXPECT_NE(next.text().find("Mine: "), std::string::npos);
    EXPECT_EQ(next.app.path.has_value(), c.into_origin);
    if (*c.toast) {
      ASSERT_TRUE(next.app.toast);
      EXPECT_EQ(next.app.toast->text, c.toast);
    } else {
      EXPECT_FALSE(next.app.toast);
    }
    // Writing the restored text reaches the origin only when it was restored into it.
    next.autosave();
    next.save();
    if (c.into_origin) {
      EXPECT_NE((qirt ? stored_text(path) : read_all(path)).find("Mine: "), std::string::npos);
    } else if (std::filesystem::exists(path)) {
      EXPECT_EQ(qirt ? stored_text(path) : read_all(path), before);
    } else {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

// A sidecar an older run wrote holds the path alone: the copy goes into that
// file when the file is no newer than the copy.
TEST_F(ChangedElsewhere, AnOlderRunsSidecarIsReadByTheFilesTime) {
  for (const bool newer : {false, true}) {
    SCOPED_TRACE(newer ? "the file changed after the copy" : "the file as it was");
    const auto path = folder.path / "chai.fountain";
    const auto copy = recovery / "session-7-7.qirt";
    std::ofstream(path, std::ios::trunc) << scene;
    ASSERT_TRUE(store::save_file(copy.string(), fountain::parse("INT. KEPT - NIGHT\n\nKept.\n"), std::nullopt).ok());
    std::ofstream(files::sidecar_path(copy), std::ios::trunc) << path.string();
    if (newer)
      std::filesystem::last_write_time(path, std::filesystem::last_write_time(copy) + std::chrono::seconds(5));
    Window next(recovery, newer ? "8-8" : "9-9");
    (void)main::update(next.app, msg::RecoverSession{{copy.string(), 0}});
    EXPECT_EQ(next.app.path.has_value(), !newer);
    EXPECT_EQ(files::read_sidecar(*next.app.recovery_path).has_value(), !newer);
  }
}

}  // namespace
}  // namespace qirt
