// The scripted QA run: its typing messages, its set-up from the environment,
// and a whole run on the headless host against the built-in sample.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "app/files/prefs_file.hpp"
#include "app/shell/boot.hpp"
#include "app/shell/qa.hpp"
#include "app/shell/qa_typing.hpp"
#include "app/shell/startup.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/typing.hpp"
#include "qirt/gui/headless.hpp"
#include "qirt/store/file.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

using namespace std::chrono_literals;

// Sets an environment variable for the test's lifetime.
struct ScopedEnv {
  std::string name;
  // Stays empty when the variable was not set, so the destructor can tell "unset" from "set to an
  // empty string" and put back exactly what it found.
  std::optional<std::string> before;
  ScopedEnv(std::string n, const std::optional<std::string>& value) : name(std::move(n)) {
    // The old value is copied into a string before the variable changes, because the pointer from
    // getenv may no longer be good after setenv or unsetenv.
    if (const char* v = std::getenv(name.c_str())) before = v;
    // An empty string is still a value here: "" sets the variable to nothing, while nullopt
    // removes it. The environment test below needs both.
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  ~ScopedEnv() {
    if (before) setenv(name.c_str(), before->c_str(), 1);
    else unsetenv(name.c_str());
  }
};

// Reduces each message to the text it types, so a whole list can be compared with plain strings. A
// message becomes "?" if it is no key press, has no text, holds a modifier, or its key is not the
// character key of that same text; one "?" is enough to fail the comparison.
std::vector<std::string> key_texts(const std::vector<Message>& messages) {
  std::vector<std::string> out;
  for (const auto& m : messages) {
    const auto* k = m.get<msg::KeyPressed>();
    out.push_back(k && k->text && k->modifiers == gui::Modifiers{} && k->key == gui::Key::character(*k->text) ? *k->text
                                                                                                            : "?");
  }
  return out;
}

// Looks through two nested variants, the editor action and then the text edit. Anything but an
// insert gives '?', which none of the expected characters is.
char32_t inserted(const gui::EditorAction& action) {
  const auto* edit = std::get_if<gui::TextEdit>(&action);
  const auto* insert = edit ? std::get_if<gui::edit::Insert>(edit) : nullptr;
  return insert ? insert->character : U'?';
}

TEST(QaTyping, OneKeyPressPerScalarValueUpToACharacterNoKeyTypes) {
  struct Case {
    std::string text;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"Te", {"T", "e"}},
      // A combining mark (zer, U+0650) is its own key press, like the letters.
      {"کِی", {"ک", "\u0650", "ی"}},
      {"a\tb", {"a"}},  // the tab is no typed character: the list ends there
  };
  for (const auto& c : cases) {
    EXPECT_EQ(key_texts(qa::collect_key_events(c.text)), c.keys) << c.text;
    // The list starts with an Undo, so the result must be one longer than the keys: "Te" gives 3
    // messages and "" gives 1. The size is asserted because front() on an empty list is undefined.
    auto extended = qa::extend_with_key_events({Message(MessageTag::Undo)}, c.text);
    ASSERT_EQ(extended.size(), c.keys.size() + 1) << c.text;
    EXPECT_EQ(extended.front().tag(), MessageTag::Undo) << "appended after what was there";
  }
}

TEST(QaTyping, TextAreasGetOneInsertPerCharacterAndKeywordsTheWholeField) {
  auto note = qa::type_into_scene_note({}, "ab");
  ASSERT_EQ(note.size(), 2u);
  EXPECT_EQ(inserted(note[0].get<msg::SceneNoteEdited>()->action), U'a');
  EXPECT_EQ(inserted(note[1].get<msg::SceneNoteEdited>()->action), U'b');
  // The text has three code points, two letters and a tab, so with the OpenComments already there
  // the list has 4 messages and the inserts sit at 1 to 3. The tab arrives as an insert, where the
  // key presses tested above would end at it.
  auto comment = qa::type_into_comment({Message(MessageTag::OpenComments)}, "ہے\t");
  ASSERT_EQ(comment.size(), 4u) << "no character skipped in a text area";
  EXPECT_EQ(inserted(comment[1].get<msg::CommentEdited>()->action), U'ہ');
  EXPECT_EQ(inserted(comment[3].get<msg::CommentEdited>()->action), U'\t');
  EXPECT_TRUE(qa::type_into_scene_note({}, "").empty());

  // Each message carries the whole text of the field so far, not the character added, so three
  // entries give three messages, whatever the length each one adds.
  auto keywords = qa::collect_keyword_typing_messages({"I", "IN", "INTERIOR"});
  ASSERT_EQ(keywords.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto* k = keywords[i].get<msg::KeywordEdited>();
    ASSERT_TRUE(k);
    EXPECT_EQ(k->text, (std::vector<std::string>{"I", "IN", "INTERIOR"}[i]));
    EXPECT_EQ(k->keyword, 0) << "the interior prefix";
    EXPECT_EQ(k->urdu_side, 0) << "the English column";
  }
}

TEST(QaProbe, TheLineSaysHowOftenTheLetterArrived) {
  // 0 and 1 have wordings of their own; other numbers are printed as they are, and -2 shows that a
  // negative difference is neither clamped nor taken for "did not arrive".
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "real keys: a typed letter did not arrive"},
      {1, "real keys: a typed letter reached the script once"},
      {3, "real keys: a typed letter arrived 3 times"},
      {-2, "real keys: a typed letter arrived -2 times"},
  };
  for (const auto& [d, line] : cases) EXPECT_EQ(qa::probe_line(d), line);
}

TEST(QaRunFromEnv, MakesTheFolderOrStartsWithoutARun) {
  testing::TempFolder folder{"qirt-qa-env"};
  {
    ScopedEnv qa("QIRT_QA", std::nullopt);
    EXPECT_FALSE(qa::qa_run_from_env());
  }
  {
    ScopedEnv qa("QIRT_QA", "");
    EXPECT_FALSE(qa::qa_run_from_env());
  }
  {
    // Neither level exists yet, so the folder can only appear if its parents are made too.
    const auto deep = folder.path / "a" / "b";
    ScopedEnv qa("QIRT_QA", deep.string());
    auto run = qa::qa_run_from_env();
    ASSERT_TRUE(run);
    EXPECT_EQ(*run, qa::fresh_run(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_EQ(run->step, 0u);
    EXPECT_FALSE(run->pending_shot);
    EXPECT_FALSE(run->probe_text);
    EXPECT_EQ(run->rail_before, 2);
  }
  {
    // A plain file takes the place of a parent folder, so making "shots" below it has to fail. The
    // temporary stream closes the file at the end of this statement.
    std::ofstream(folder.path / "file") << "x";
    ScopedEnv qa("QIRT_QA", (folder.path / "file" / "shots").string());
    EXPECT_FALSE(qa::qa_run_from_env()) << "a folder that cannot be made: no run";
  }
}

TEST(QaShots, SeventyThreeNamesInTheOrderTaken) {
  const auto names = qa::shot_names();
  ASSERT_EQ(names.size(), 73u);
  // A set drops duplicates, so an equal count shows the names are distinct. Each name becomes a
  // PNG in one folder, and a repeated one would overwrite an earlier shot.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 73u);
  EXPECT_EQ(names.front(), "01-start");
  // The number in a name is not its position: three shots share "04" and two share "53", so index
  // 54 holds a "53" name and 73 names end at "70".
  EXPECT_EQ(names[3], "04-typed-1");
  EXPECT_EQ(names[5], "04-typed-3");
  EXPECT_EQ(names[54], "53-sepia-preferences");
  EXPECT_EQ(names[55], "53-sepia-about");
  EXPECT_EQ(names.back(), "70-scene-list");
}

TEST(QaSteps, ClicksThatFindNoPointAreLeftOutAndTheOtherMessagesStay) {
  testing::ManualClock clock;
  // A script without laid-out text after its heading: no point for the clicks.
  App app = testing::app_with_script(clock, "INT. ROOM - DAY\n");
  // Steps are only planned in this test, not run, so the folder need not exist.
  app.qa = std::make_unique<QaRun>(qa::fresh_run("/nonexistent"));
  EXPECT_FALSE(qa::text_point(app, 5, 0));
  EXPECT_TRUE(qa::plan_step(app, 7).messages.empty());
  // The step keeps its shot even when its only message is gone, so the list of shots does not
  // depend on what the clicks find.
  EXPECT_EQ(qa::plan_step(app, 7).shot, "03-click-in-action");
  auto step20 = qa::plan_step(app, 20).messages;
  ASSERT_EQ(step20.size(), 1u) << "Ctrl+B without the double click";
  EXPECT_EQ(step20[0].get<msg::KeyPressed>()->text, "b");
  auto step98 = qa::plan_step(app, 98).messages;
  ASSERT_EQ(step98.size(), 1u);
  EXPECT_EQ(step98[0].tag(), MessageTag::GoToScene);

  // In the sample every click finds its point.
  App sample = main::boot([] {
                 main::BootOptions o;
                 o.fonts = QIRT_FONTS_DIR;
                 return o;
               }())
                   .first;
  const auto h1 = qa::scene_heading_block(sample, 0);
  EXPECT_LT(h1, qa::scene_heading_block(sample, 1));
  // The blocks the steps type into: an action line to click and probe, and a
  // speech's last line, after which Enter opens the cue the autocomplete shots need.
  const auto& blocks = sample.editor.script.blocks;
  // h1 + 4 is the highest index read below, so this guards both block checks.
  ASSERT_GT(blocks.size(), h1 + 4);
  EXPECT_EQ(blocks[h1 + 1].kind, BlockKind::Action);
  EXPECT_EQ(blocks[h1 + 4].kind, BlockKind::Dialogue);
  auto at = qa::text_point(sample, h1 + 1, 10);
  ASSERT_TRUE(at);
  auto press = qa::plan_step(sample, 7).messages;
  ASSERT_EQ(press.size(), 1u);
  // Step 7 must press the very point that text_point gives for the action line at position 10,
  // which ties the planned click to the laid-out page.
  EXPECT_EQ(press[0].get<msg::PagePressed>()->at, *at);
  auto drag = qa::plan_step(sample, 11).messages;
  ASSERT_EQ(drag.size(), 2u);
  EXPECT_EQ(drag[1].tag(), MessageTag::PageDragged);
}

// The whole run on the headless host: the program as it starts under
// QIRT_QA, ticked by its own 220 ms timer.
struct WholeRun : ::testing::Test {
  // The order of these members matters: shots and config are built from root, and xdg from config.
  // They are destroyed in reverse, so the environment is put back before root goes.
  testing::TempFolder root{"qirt-qa-run"};
  std::filesystem::path shots = root.path / "shots";
  std::filesystem::path config = root.path / "config";
  ScopedEnv xdg{"XDG_CONFIG_HOME", config.string()};
};

TEST_F(WholeRun, EveryStepRunsEveryShotIsWrittenAndTheRunEnds) {
  // The writer's own preferences: read at step 109 for the lists, never written.
  const auto prefs_file = config / "qirt" / "prefs.txt";
  Prefs mine;
  // A file that exists: the home screen that step 109 opens drops recent files that do not.
  std::ofstream(root.path / "elsewhere.qirt") << "";
  mine.recent = {(root.path / "elsewhere.qirt").string()};
  mine.zoom = 2;
  ASSERT_TRUE(prefs::save_prefs(prefs_file, mine).ok());
  // Taken after the save above, so any later write to the file would show as a different time at
  // the end.
  const auto prefs_before = std::filesystem::last_write_time(prefs_file);

  main::BootOptions o;
  o.fonts = QIRT_FONTS_DIR;
  o.qa_folder = shots;
  o.prefs_path = prefs_file;
  o.recovery_folder = root.path / "recovery";
  std::filesystem::create_directories(*o.recovery_folder);
  o.recovery_path = *o.recovery_folder / "session-1-1.qirt";
  std::filesystem::create_directories(shots);
  auto host = gui::Headless::start(main::program(std::move(o)), main::toolkit_settings(QIRT_FONTS_DIR),
                                   gui::HeadlessSettings{{1200, 800}, 1});
  ASSERT_TRUE(host) << host.error().text;
  auto& h = *host.value();
  h.pump();

  ::testing::internal::CaptureStdout();
  // A pending shot goes into taken on the tick its step ran, and into waited when a later tick
  // finds it still pending with the step unmoved.
  std::vector<std::string> taken, waited;
  std::uint64_t last_step = 0;
  // The limit, 400 ticks of 220 ms or 88 seconds of the host's time, turns a stuck run into a
  // failed check on closed() instead of an endless loop.
  for (int tick = 0; tick < 400 && !h.closed(); ++tick) {
    h.advance(220ms);
    h.pump();
    const App& app = h.state<App>();
    ASSERT_TRUE(app.qa);
    const QaRun& run = *app.qa;
    EXPECT_GE(run.step, last_step);
    // For example, when step 7 has run, the counter goes from 7 to 8 with "03-click-in-action"
    // pending, and the name is recorded once.
    if (run.pending_shot && run.step != last_step) {
      taken.push_back(*run.pending_shot);
      EXPECT_EQ(run.step, last_step + 1) << "a shot is named by the step just run";
    }
    if (run.pending_shot && run.step == last_step) waited.push_back(*run.pending_shot);
    // Must come after both comparisons; set earlier, it would make each pending shot look like one
    // that waited.
    last_step = run.step;
    // Relies on the counter showing 103 after a single tick. A second one would send another q,
    // and the line expected below says the letter came once.
    if (run.step == 103) {
      // A real key while the probe waits: it comes in through the window's key events.
      h.send(gui::KeyPressed{gui::Key::character("q"), 'q', {}, std::string("q"), false});
    }
    // A counter of 110 means step 109 has run, so its effect on the recent files can be seen now.
    if (run.step == 110) {
      EXPECT_EQ(app.recent, mine.recent) << "step 109 took the file's lists";
    }
    if (app.toast) {
      EXPECT_NE(app.toast->kind, ToastKind::Problem) << "step " << run.step << ": " << app.toast->text;
    }
  }
  const std::string out = ::testing::internal::GetCapturedStdout();

  EXPECT_TRUE(h.closed()) << "the run closes its window";
  EXPECT_EQ(taken, qa::shot_names());
  EXPECT_EQ(waited, (std::vector<std::string>{"63-large-contrast", "64-tutorial"}))
      << "the shots after the interface size changes wait one tick more for the window to settle";
  // The counter ends one past step_count.
  EXPECT_EQ(last_step, qa::step_count + 1);
  for (const auto& name : qa::shot_names()) {
    const auto png = shots / (name + ".png");
    EXPECT_TRUE(std::filesystem::is_regular_file(png)) << png;
  }
  // This is the wording probe_line gives for 1, so it shows that the q sent at 103 went all the
  // way into the script, and just once.
  EXPECT_NE(out.find("real keys: a typed letter reached the script once\n"), std::string::npos) << out;
  const std::string last = "QA screenshots in " + shots.string() + "\n";
  EXPECT_TRUE(out.ends_with(last)) << out;
  EXPECT_EQ(std::filesystem::last_write_time(prefs_file), prefs_before) << "preferences never written";
  const auto scratch = shots / "qa-versions.qirt";
  // The window may close before the save is done, so the file is waited for, up to 10 seconds,
  // before it is loaded.
  EXPECT_TRUE(h.wait_until([&] { return std::filesystem::exists(scratch); }, 10s)) << "the save runs on its own thread";
  auto versions = store::load_script(scratch.string());
  EXPECT_TRUE(versions) << "the scratch document opens as a script";
  EXPECT_FALSE(std::filesystem::exists(root.path / "recovery" / "session-1-1.qirt")) << "the recovery copy goes";
}

}  // namespace
}  // namespace qirt
