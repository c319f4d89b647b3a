/*
 * Sends close, open, new and restore requests to the update function and checks when the user is
 * asked to save first. A request returns a task; running it in the dialog context records each
 * desktop request as text in `ctx.desk.asked` and hands back the messages the task emitted. Those
 * messages do not reach the app by themselves, so a test passes the prompt's answer to
 * `main::update` again to see its effect. A document counts as changed when `editor.revision`
 * differs from `editor.saved_revision`. The last test leaves the app aside and calls the recovery
 * functions on a temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <unicode/uchar.h>

#include "app/files/recovery.hpp"
#include "app/files/save_prompt.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/messages/updates.hpp"
#include "support/dialogs.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "support/fixture.hpp"

// GCC 12 reports moving the pending action's variant as maybe-uninitialized; it is not.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace qirt {
namespace {

using Context = testing::DialogContext;

// The returned messages have not been applied to any app. The caller decides whether to feed them
// to `main::update`, which lets a test stop while a prompt is still waiting for its answer.
std::vector<Message> run(Context& ctx, const Task& t) { return ctx.run(t); }

TEST(SavePrompt, CloseWithoutChangesClosesAndDropsThisRunsCopy) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-prompt");
  App app = testing::app_with_script(clock);
  // Setting the path by hand and writing a file there gives the close something to delete; the
  // final check would prove nothing if the copy had never existed.
  app.recovery_path = folder.path / "session-1-2.qirt";
  { std::ofstream(*app.recovery_path) << "copy"; }
  Context ctx;
  run(ctx, main::update(app, msg::CloseRequested{7}));
  EXPECT_EQ(ctx.desk.asked, std::vector<std::string>{"close 7"});
  EXPECT_FALSE(std::filesystem::exists(*app.recovery_path));
}

TEST(SavePrompt, CloseWithUnsavedChangesAsksFirstAndCancelKeepsTheWindow) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "Title: Tea\n\nINT. STALL - NIGHT\n");
  // Moving the revision one past the saved one is enough to mark the document changed; no text has
  // to be edited.
  app.editor.revision = app.editor.saved_revision + 1;
  Context ctx;
  ctx.desk.answer = gui::MessageAnswer::Third;
  auto answered = run(ctx, main::update(app, msg::CloseRequested{7}));
  // The name comes from the script's Title field and stands between U+2068 and U+2069, which
  // isolate its direction from the sentence around it.
  EXPECT_EQ(ctx.desk.asked, std::vector<std::string>{"prompt: Save changes to “\u2068Tea\u2069”?"});
  ASSERT_EQ(answered.size(), 1u);
  const auto* a = answered[0].get<msg::SaveChangesAnswered>();
  ASSERT_NE(a, nullptr);
  // Answers are numbered from zero in button order: Third arrives as 2, so Cancel is 2 and Don’t
  // Save, sent by hand below, is 1.
  EXPECT_EQ(a->answer, 2);
  // The pending action keeps the window number from the request, so the later answer alone is
  // enough to close window 7.
  EXPECT_EQ(a->action, (PendingAction{pending::Close{7}}));
  run(ctx, main::update(app, answered[0]));
  EXPECT_EQ(ctx.desk.asked.size(), 1u) << "Cancel: the window stays";
  // Don't Save closes.
  run(ctx, main::update(app, msg::SaveChangesAnswered{PendingAction{pending::Close{7}}, 1}));
  EXPECT_EQ(ctx.desk.asked.back(), "close 7");
}

TEST(SavePrompt, NewFromTemplateAndOpenWithoutChangesHappenAtOnce) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  Context ctx;
  run(ctx, main::update(app, msg::NewFromTemplate{1}));
  EXPECT_TRUE(ctx.desk.asked.empty());
  // Template 1 yields three blocks, numbered 0 to 2, and the caret goes to the middle one, where
  // writing starts.
  ASSERT_EQ(app.editor.script.blocks.size(), 3u);
  EXPECT_EQ(app.editor.caret.block, 1u) << "on the empty scene heading between FADE IN: and FADE OUT.";
  // The script just made from the template counts as unchanged, so the open dialog comes up
  // without a prompt before it.
  run(ctx, main::update(app, MessageTag::OpenFile));
  EXPECT_EQ(ctx.desk.asked, std::vector<std::string>{"open dialog"});
}

// Every way of replacing or closing the document: at once without changes,
// through the prompt with its own pending action otherwise.
TEST(SavePrompt, EveryActionThatReplacesTheDocumentAsksFirst) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-prompt-table");
  // The recent-card row needs a real, readable script here, because its first pass opens the file
  // without any prompt.
  const auto other = folder.path / "other.fountain";
  std::ofstream(other) << "INT. OTHER - DAY\n\nElsewhere.\n";
  const auto leftover = folder.path / "session-1-1.qirt";
  // `action` is what the prompt must carry back for `message`. For example, OpenFile must return
  // as ShowOpenDialog, so the dialog appears only after the question is settled.
  struct Case {
    const char* name;
    Message message;
    PendingAction action;
  };
  const Case cases[] = {
      {"New", Message(MessageTag::NewScript), PendingAction{pending::NewBlank{}}},
      {"Open", Message(MessageTag::OpenFile), PendingAction{pending::ShowOpenDialog{}}},
      {"recent card", msg::OpenRecent{msg::FileChoice{other.string(), 0}}, PendingAction{pending::Open{other.string(), 0}}},
      {"template", msg::NewFromTemplate{1}, PendingAction{pending::NewFromTemplate{1}}},
      {"close button", msg::CloseRequested{7}, PendingAction{pending::Close{7}}},
      {"Restore", msg::RecoverSession{msg::FileChoice{leftover.string(), 0}},
       PendingAction{pending::Recover{leftover.string()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = testing::app_with_script(clock, "Title: Tea\n\nINT. STALL - NIGHT\n");
    Context ctx;
    (void)run(ctx, main::update(app, c.message));
    // Other desktop requests are fine here, such as the open dialog or a close; only an entry
    // beginning with "prompt" is an error in an unchanged document.
    for (const std::string& asked : ctx.desk.asked) EXPECT_FALSE(asked.starts_with("prompt")) << asked;

    // The first pass may have replaced the document, so the second starts from a fresh app with
    // the same title.
    app = testing::app_with_script(clock, "Title: Tea\n\nINT. STALL - NIGHT\n");
    app.editor.revision = app.editor.saved_revision + 1;
    // A separate context starts with an empty `asked` list, so the exact comparison below sees the
    // prompt and nothing from the first pass.
    Context asking;
    asking.desk.answer = gui::MessageAnswer::Third;
    const auto answered = run(asking, main::update(app, c.message));
    ASSERT_EQ(asking.desk.asked, std::vector<std::string>{"prompt: Save changes to “\u2068Tea\u2069”?"});
    ASSERT_EQ(answered.size(), 1u);
    const auto* a = answered[0].get<msg::SaveChangesAnswered>();
    ASSERT_NE(a, nullptr);
    // The answer is not fed back, so this compares the stored action itself and not its effect.
    EXPECT_EQ(a->action, c.action);
  }
}

// The answers, for the close prompt.
TEST(SavePrompt, AnswersToTheClosePrompt) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-prompt-answers");
  // `closes` expects the close to be the last desktop request; `saved` expects both a file on disk
  // and matching revisions. Don’t Save is the row where the two differ.
  struct Case {
    const char* name;
    gui::MessageAnswer answer;
    const char* file;  // "" untitled; "missing/…" a folder that does not exist
    bool closes, saved;
  };
  const Case cases[] = {
      {"Save", gui::MessageAnswer::First, "tea.fountain", true, true},
      {"Don’t Save", gui::MessageAnswer::Second, "tea.fountain", true, false},
      {"Cancel", gui::MessageAnswer::Third, "tea.fountain", false, false},
      {"closed without a button", gui::MessageAnswer::Dismissed, "tea.fountain", false, false},
      {"failing Save", gui::MessageAnswer::First, "missing/tea.fountain", false, false},
      {"untitled Save, Save As cancelled", gui::MessageAnswer::First, "", false, false},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::filesystem::path> path;
    // Each named row gets its own numbered folder, so a file written by the Save row cannot
    // satisfy a later row's existence check. The failing row is the fifth and points at
    // `5/missing/tea.fountain`.
    if (*c.file) path = folder.path / std::to_string(++round) / c.file;
    // Leaving out the parent folder is what makes the failing Save fail; in the other named rows
    // the folder has to exist for a save to succeed.
    if (path && std::string(c.name) != "failing Save") std::filesystem::create_directories(path->parent_path());
    App app = testing::app_with_script(clock, "Title: Tea\n\nINT. STALL - NIGHT\n", path);
    app.editor.revision = app.editor.saved_revision + 1;
    Context ctx;
    ctx.desk.answer = c.answer;
    auto answered = run(ctx, main::update(app, msg::CloseRequested{7}));
    ASSERT_EQ(answered.size(), 1u);
    // The answer goes back to update, and its own task may emit more messages, which need one
    // further round before the outcome is settled.
    auto follow = run(ctx, main::update(app, answered[0]));
    // An untitled Save goes through Save As, whose cancel comes back as a message.
    for (const Message& m : follow) (void)run(ctx, main::update(app, m));
    const bool closed = ctx.desk.asked.back() == "close 7";
    EXPECT_EQ(closed, c.closes);
    // An untitled row has no path, so the left side is false without touching the disk.
    EXPECT_EQ(path && std::filesystem::exists(*path), c.saved);
    // Don’t Save closes the window but leaves the revisions apart: discarding changes must not
    // mark them as saved.
    EXPECT_EQ(app.editor.revision == app.editor.saved_revision, c.saved);
    if (std::string(c.name) == "failing Save") {
      ASSERT_TRUE(app.toast);
      EXPECT_TRUE(app.toast->text.starts_with("Couldn’t save: ")) << app.toast->text;
    }
  }
}

TEST(SavePrompt, UrduLabelsAndOnePromptAtATime) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "Title: چائے\n\nINT. STALL - NIGHT\n");
  app.ui_urdu = true;
  app.editor.revision = app.editor.saved_revision + 1;
  Context ctx;
  ctx.desk.answer = gui::MessageAnswer::Second;
  // The answer is held in `first` and not delivered yet, so the app still regards the prompt as
  // open when the close request follows.
  const auto first = run(ctx, main::update(app, Message(MessageTag::NewScript)));
  // The question begins with U+200F, a right-to-left mark, ahead of the quotation mark and the
  // isolated title.
  EXPECT_EQ(ctx.desk.asked, std::vector<std::string>{"prompt: \u200F«\u2068چائے\u2069» میں تبدیلیاں محفوظ کریں؟"});
  // A second request while the first prompt waits asks nothing.
  EXPECT_TRUE(run(ctx, main::update(app, msg::CloseRequested{7})).empty());
  EXPECT_EQ(ctx.desk.asked.size(), 1u);
  ASSERT_EQ(first.size(), 1u);
  const auto* a = first[0].get<msg::SaveChangesAnswered>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->answer, 1) << "the second label is Don’t Save";
  (void)run(ctx, main::update(app, first[0]));
  EXPECT_TRUE(app.editor.script.blocks.size() <= 1u) << "a new blank script";
  // Answered: the next one asks again.
  app.editor.revision = app.editor.saved_revision + 1;
  (void)run(ctx, main::update(app, msg::CloseRequested{7}));
  // Starting the blank script added no entry, so the count goes from 1 to 2 only if the new close
  // request prompts again.
  EXPECT_EQ(ctx.desk.asked.size(), 2u);
}

// Whether the first letter with a strong direction, isolated or not, reads right to left.
bool first_strong_is_rtl(std::string_view text) {
  // The loop header has no increment because `text::decode` moves `at` past the character it
  // reads.
  for (std::size_t at = 0; at < text.size();) {
    const auto d = u_charDirection(static_cast<UChar32>(text::decode(text, at)));
    if (d == U_LEFT_TO_RIGHT) return false;
    // Arabic-script letters have their own direction class, apart from the one shared by Hebrew
    // letters and the U+200F mark, so both count. Isolates, quotation marks and spaces match
    // neither test and are passed over.
    if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC) return true;
  }
  // Text without any strong character, the empty string included, counts as not right to left.
  return false;
}

// Close from the command bar asks as the window's close button does, with
// the texts of the interface's language, and "Don't Save" closes.
TEST(SavePrompt, TheCommandBarsCloseAsksInBothLanguages) {
  struct Case {
    bool urdu;
    const char* title;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {false, "prompt: Save changes to “\u2068Tea\u2069”?", {"Save", "Don’t Save", "Cancel"}},
      {true, "prompt: \u200F«\u2068Tea\u2069» میں تبدیلیاں محفوظ کریں؟", {"محفوظ کریں", "محفوظ نہ کریں", "منسوخ"}},
  };
  testing::ManualClock clock;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.urdu ? "Urdu" : "English");
    App app = testing::app_with_script(clock, "Title: Tea\n\nINT. STALL - NIGHT\n");
    app.ui_urdu = c.urdu;
    app.editor.revision = app.editor.saved_revision + 1;
    Context ctx;
    ctx.desk.answer = gui::MessageAnswer::Second;
    // The command does not prompt by itself. Its task emits a CloseRequested, which has to go
    // through update like the one from the window's button.
    const auto requested = run(ctx, main::update(app, msg::RunCommand{CommandItem{command_item::CloseWindow{}}}));
    ASSERT_EQ(requested.size(), 1u);
    ASSERT_NE(requested[0].get<msg::CloseRequested>(), nullptr);
    const auto answered = run(ctx, main::update(app, requested[0]));
    ASSERT_EQ(ctx.desk.asked, std::vector<std::string>{c.title});
    EXPECT_EQ(ctx.desk.dialogs.back().buttons, c.buttons);
    ASSERT_EQ(answered.size(), 1u);
    (void)run(ctx, main::update(app, answered[0]));
    // The test names no window in the command; the request it emitted led to window 1.
    EXPECT_EQ(ctx.desk.asked.back(), "close 1");
    // The Latin name, isolated, leaves the Urdu question right to left, also
    // for a dialog that takes the direction from the first strong letter
    // without looking past isolates.
    const std::string title = ctx.desk.asked.front().substr(std::string("prompt: ").size());
    EXPECT_EQ(lang::base_direction(title) == BaseDirection::RightToLeft, c.urdu) << title;
    // In Urdu the leading U+200F decides at once. Without it the scan would pass the quotation
    // mark and the isolate and stop at the T of "Tea", giving left to right.
    EXPECT_EQ(first_strong_is_rtl(title), c.urdu) << title;
    EXPECT_NE(title.find("\u2068Tea\u2069"), std::string::npos) << "the name isolated";
  }
}

TEST(Recovery, LeftoverIsTheNewestOtherQirtCopy) {
  testing::TempFolder folder("qirt-recovery");
  // The file's time is set explicitly, `age` hours back, so the order of the copies does not
  // depend on how quickly they were created.
  auto write = [&](const std::string& name, int age) {
    auto p = folder.path / name;
    std::ofstream(p) << name;
    std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - std::chrono::hours(age));
    return p;
  };
  auto old_copy = write("session-1-1.qirt", 5);
  auto newer = write("session-2-2.qirt", 1);
  // This file and the text file are newer than the expected copy, so picking by time alone,
  // without looking at the extension, would choose wrongly.
  write("session-2-2.origin", 0);
  write("notes.txt", 0);
  auto own = write("session-3-3.qirt", 0);
  // The session's own copy is the newest of the three but is excluded; among the rest, one hour
  // old beats five.
  EXPECT_EQ(files::find_leftover_session(own, folder.path), newer);
  // With no own path to exclude, the newest copy wins, which is now `own`.
  EXPECT_EQ(files::find_leftover_session(std::nullopt, folder.path), own);
  // Removing a copy also removes the `.origin` file of the same name, after which the
  // five-hour-old copy is the next one found.
  files::remove_recovery_copy(newer);
  EXPECT_FALSE(std::filesystem::exists(newer));
  EXPECT_FALSE(std::filesystem::exists(folder.path / "session-2-2.origin"));
  EXPECT_EQ(files::find_leftover_session(own, folder.path), old_copy);
  // A folder that does not exist means no leftover session, not an exception.
  EXPECT_EQ(files::find_leftover_session(own, folder.path / "missing"), std::nullopt);
  auto session = files::new_session_path();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->extension(), ".qirt");
  EXPECT_EQ(session->filename().string().rfind("session-", 0), 0u);
}

}  // namespace
}  // namespace qirt
