/*
 * Sends messages through main::update and checks the housekeeping that goes with whatever the
 * handler did: writing changed preferences, stamping the reading place and window size, and
 * handing on queued tasks. Preferences are held against app.saved_prefs, the copy last written, so
 * a field set directly is noticed at the next message of whatever kind. The fixture turns "was it
 * written" into "does the file exist", which holds only while the file is removed between checks.
 * Time comes from a manual clock, so pauses and retries happen exactly when a test advances it.
 */
#include <gtest/gtest.h>

#include "app/files/prefs_file.hpp"
#include "app/files/reading_fraction.hpp"
#include "app/shell/update.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/pages_view.hpp"
#include "qirt/layout/locate.hpp"
#include "support/fixture.hpp"
#include "support/tasks.hpp"

namespace qirt {
namespace {

using namespace std::chrono_literals;

// The folder is declared before the two paths because members are initialised in that order and
// both paths are built from it.
struct WrapperTest : ::testing::Test {
  testing::ManualClock clock;
  testing::TempFolder folder{"qirt-wrapper"};
  std::filesystem::path prefs_file = folder.path / "prefs.txt";
  std::filesystem::path script_file = folder.path / "tea.fountain";

  // Ready for a first message that writes nothing: saved_prefs is taken from the App last, once
  // the recent list is set. Taken earlier, it would lack that list and the first message would
  // find a difference. The script must be in the recent list, or no reading place is kept for it.
  App open_app() {
    App app = testing::app_with_script(clock, testing::short_script, script_file);
    app.recent = {script_file.string()};
    app.prefs_path = prefs_file;
    app.saved_prefs = main::prefs_from_app(app);
    return app;
  }
  // True when the message rewrote the preferences file; the file is taken away after.
  bool wrote(App& app, Message m) {
    (void)main::update(app, std::move(m));
    // A file left from before would count as written too, so a test that may have caused a write
    // by another way removes it before calling this.
    const bool exists = std::filesystem::exists(prefs_file);
    std::filesystem::remove(prefs_file);
    return exists;
  }
};

TEST_F(WrapperTest, PrefsWrittenOnlyWhenSomethingChanged) {
  App app = open_app();
  EXPECT_FALSE(wrote(app, MessageTag::ToastTick));
  EXPECT_FALSE(wrote(app, MessageTag::CaretBlink));
  // Set without a message, so it is the tick's housekeeping that has to find the difference.
  app.rail_shown = false;
  EXPECT_TRUE(wrote(app, MessageTag::ToastTick));
  EXPECT_FALSE(wrote(app, MessageTag::ToastTick));
  // The last copy written has the sidebar hidden, so going back to the first state is a change
  // again.
  app.rail_shown = true;
  EXPECT_TRUE(wrote(app, MessageTag::ToastTick)) << "toggling back writes again";
  EXPECT_FALSE(wrote(app, MessageTag::ToastTick));
}

// Every field the preferences keep, changed as the writer changes it (a
// message where one changes it alone): each change writes the file once, and
// a quiet message after it writes nothing.
TEST_F(WrapperTest, EachPreferenceChangedWritesTheFileOnceAndQuietMessagesNever) {
  App app = open_app();
  // The message is captured by value because the returned function runs long after this call ends;
  // the App is captured by reference and must outlive the table.
  auto send = [&app](Message m) { return [&app, m] { (void)main::update(app, m); }; };
  // The rows run in order on one App and some lean on earlier ones: the reordering needs the
  // second recent file added just before it, and the moved reading place needs the one stamped
  // after the pause.
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"zoom", send(msg::ZoomBy{1.25f})},
      {"sidebar", send(MessageTag::ToggleRail)},
      {"appearance", send(msg::SetAppearance{3})},
      {"typewriter", send(MessageTag::ToggleTypewriter)},
      {"daily goal", send(msg::SetDailyGoal{750})},
      {"dark page", send(msg::SetDarkPage{true})},
      {"phonetic keys", send(MessageTag::TogglePhoneticKeyboard)},
      {"Urdu keyboard layout", send(msg::SetUrduKeyboardLayout{1})},
      {"interface size", send(msg::SetInterfaceSize{125})},
      {"reading place, after the pause",
       [&] {
         // Six seconds pass the five-second interval of the reading place, so the blink stamps it.
         // The clock then stands still, and no later row sets off another stamp.
         clock.advance(6s);
         (void)main::update(app, MessageTag::CaretBlink);
       }},
      {"window size, stamped at focus loss",
       [&] {
         (void)main::update(app, msg::WindowResized{1200, 700});
         (void)main::update(app, msg::WindowFocused{0});
       }},
      {"Urdu interface", [&] { app.ui_urdu = !app.ui_urdu; }},
      {"sidebar tab", [&] { app.rail_tab = 2; }},
      {"update checks", [&] { app.check_updates = !app.check_updates; }},
      {"last update check", [&] { app.last_update_check = 1'700'000'000; }},
      {"skipped update", [&] { app.skipped_update = "3.1"; }},
      {"sidebar width", [&] { app.rail_width = 300; }},
      {"high contrast", [&] { app.contrast = !app.contrast; }},
      {"narrator", [&] { app.readthrough.narrator_voice = "ur-voice"; }},
      {"fast English", [&] { app.readthrough.fast_english = !app.readthrough.fast_english; }},
      {"reading speed", [&] { app.readthrough.speed = 1.5f; }},
      {"tutorial seen", [&] { app.tutorial_seen = !app.tutorial_seen; }},
      {"recent files", [&] { app.recent.insert(app.recent.begin(), (folder.path / "other.fountain").string()); }},
      {"recent file reordered", [&] { std::swap(app.recent[0], app.recent[1]); }},
      {"opening stamps", [&] { app.opened.push_back({script_file.string(), 1'700'000'000}); }},
      {"reading place moved", [&] { app.reading_places.at(0).offset += 1; }},
      {"topics tried", [&] { app.visited_topics.emplace_back("find"); }},
  };
  for (const auto& c : changes) {
    c.change();
    // The message that made the change wrote it, or the next one does.
    const bool written = std::filesystem::exists(prefs_file);
    // wrote() takes any file it finds for a new one, so a file written by the change itself must
    // go first.
    std::filesystem::remove(prefs_file);
    EXPECT_TRUE(wrote(app, MessageTag::ToastTick) || written) << c.name << ": not written";
    EXPECT_FALSE(wrote(app, MessageTag::ToastTick)) << c.name << ": written again";
    EXPECT_FALSE(wrote(app, MessageTag::CaretBlink)) << c.name << ": written again";
  }
}

TEST_F(WrapperTest, NoPrefsPathNeverWrites) {
  App app = open_app();
  app.prefs_path.reset();
  // A real difference, so with a path set this tick would write.
  app.zoom = 2;
  EXPECT_FALSE(wrote(app, MessageTag::ToastTick));
}

TEST_F(WrapperTest, RailDragKeepsTheWidthFromBeforeTheDrag) {
  App app = open_app();
  app.rail_dragging = true;
  // In mid-drag the width to keep is this one, so the 400 set below is no difference until the
  // drag ends.
  app.rail_drag_width = app.rail_width;
  app.rail_width = 400;
  EXPECT_FALSE(wrote(app, MessageTag::ToastTick));
  app.rail_dragging = false;
  EXPECT_TRUE(wrote(app, MessageTag::ToastTick));
}

TEST_F(WrapperTest, FailedWriteKeepsTheOldCopyAndRetriesAfterASecond) {
  App app = open_app();
  // A copy, so it still holds the old values if saved_prefs is replaced.
  const Prefs before = *app.saved_prefs;
  std::filesystem::create_directories(prefs_file);  // a folder where the file goes: writes fail
  app.daily_goal = 900;
  (void)main::update(app, MessageTag::ToastTick);
  // Had the failed write moved saved_prefs on, no difference would be left and the new goal would
  // be lost without a retry.
  EXPECT_TRUE(prefs::same_prefs(*app.saved_prefs, before)) << "nothing reached the disk";
  // The path is free again, so from here a missing file means that no write was tried. The folder
  // must be empty for this call to succeed.
  std::filesystem::remove(prefs_file);
  clock.advance(500ms);
  (void)main::update(app, MessageTag::ToastTick);
  EXPECT_FALSE(std::filesystem::exists(prefs_file)) << "not retried within a second";
  // 500 ms and 600 ms make 1.1 s since the failure, just past the second.
  clock.advance(600ms);
  (void)main::update(app, MessageTag::ToastTick);
  EXPECT_TRUE(std::filesystem::exists(prefs_file));
  EXPECT_EQ(app.saved_prefs->daily_goal, 900u);
}

TEST_F(WrapperTest, ReadingPlaceStampedAboutEveryFiveSeconds) {
  App app = open_app();
  std::vector<int> stamped_at;
  // Stamps are seen by position_stamp changing, not by the file. Twelve steps of a second leave
  // room for stamps at 5 and 10, while a third would fall at 15.
  gui::ClockInstant last = app.position_stamp;
  for (int second = 1; second <= 12; ++second) {
    clock.advance(1s);
    (void)main::update(app, MessageTag::ToastTick);
    if (app.position_stamp != last) {
      stamped_at.push_back(second);
      last = app.position_stamp;
    }
  }
  EXPECT_EQ(stamped_at, (std::vector<int>{5, 10}));
  // The second stamp replaces the first entry for this path; it does not add another.
  ASSERT_EQ(app.reading_places.size(), 1u);
  EXPECT_EQ(app.reading_places[0].path, script_file.string());
}

// Keeping the place writes the preferences to the disk on the main thread, so
// a writer typing on is not made to wait for it: the place follows at the first
// message after a pause, and at least once a minute of typing without one.
TEST_F(WrapperTest, ReadingPlaceWaitsForAPauseInTyping) {
  App app = open_app();
  // Types one "a" and tells whether that keystroke wrote the preferences.
  auto key = [&] {
    msg::KeyPressed k;
    k.text = "a";
    k.key = gui::Key::character("a");
    return wrote(app, k);
  };
  std::vector<int> written_at;  // in quarter seconds of typing
  // 80 quarters are 20 s of steady typing, four times the interval at which an idle caret is
  // stamped.
  for (int quarter = 1; quarter <= 80; ++quarter) {
    clock.advance(250ms);
    if (key()) written_at.push_back(quarter);
  }
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(written_at.empty()) << "written while typing, first at " << written_at.front() / 4.0 << " s";
  // 0.4 s after the last key is still typing; the 0.7 s added below make 1.1 s, which is a pause.
  clock.advance(400ms);
  EXPECT_FALSE(wrote(app, MessageTag::CaretBlink)) << "not yet a pause";
  clock.advance(700ms);
  EXPECT_TRUE(wrote(app, MessageTag::CaretBlink)) << "the first message after a pause keeps the place";
  ASSERT_FALSE(app.reading_places.empty());
  EXPECT_EQ(app.reading_places[0].block, app.editor.caret.block);
  EXPECT_EQ(app.reading_places[0].offset, app.editor.caret.offset);

  written_at.clear();
  // The minute counts from the write just above. 130 s of keys reach 60 s (quarter 240) and 120 s
  // (quarter 480) but not a third write at 180 s.
  for (int quarter = 1; quarter <= 4 * 130; ++quarter) {
    clock.advance(250ms);
    if (key()) written_at.push_back(quarter);
  }
  EXPECT_EQ(written_at, (std::vector<int>{4 * 60, 4 * 120})) << "once a minute of typing without a pause";
}

TEST_F(WrapperTest, ReadingPlaceKeptForTheSameCaretAndMovedForAnother) {
  App app = open_app();
  main::record_reading_position(app);
  ASSERT_EQ(app.reading_places.size(), 1u);
  const ReadingPlace first = app.reading_places[0];
  main::record_reading_position(app);
  EXPECT_EQ(app.reading_places, std::vector<ReadingPlace>{first});
  app.editor.caret.offset += 1;
  // The anchor moves with the caret, so nothing is selected.
  app.editor.anchor = app.editor.caret;
  main::record_reading_position(app);
  ASSERT_EQ(app.reading_places.size(), 1u);
  EXPECT_EQ(app.reading_places[0].offset, first.offset + 1);
  // A file not in the recent list keeps no place.
  app.recent.clear();
  // Emptied as well, so an entry found afterwards could only come from the call below.
  app.reading_places.clear();
  main::record_reading_position(app);
  EXPECT_TRUE(app.reading_places.empty());
}

TEST_F(WrapperTest, CaretFractionAboveInAndBelowTheViewport) {
  App app = open_app();
  app.viewport_height = 600;
  const float top = *main::caret_top(app);
  struct Case {
    float scroll;
    float fraction;
  };
  // Scrolled so that the caret's middle is mid-viewport, far above it, far below it.
  auto caret_rect = locate::caret_rect(app.layout, app.editor.caret.block, app.editor.caret.offset);
  // The caret's height is in points, so half of it is scaled by zoom and pixels per point before
  // it is added to the top, which is in pixels.
  const float middle = top + (caret_rect->bottom - caret_rect->top) / 2 * main::effective_zoom(app) * main::pixels_per_point;
  // In a 600-pixel viewport the middle lies 300 pixels down, 300 / 600 = 0.5; then 1000 above the
  // top, held at 0; then 5000 below it, over eight viewports, held at 1.
  for (const Case& c : {Case{middle - 300, 0.5f}, Case{middle + 1000, 0.0f}, Case{middle - 5000, 1.0f}}) {
    app.scroll_y = c.scroll;
    // The caret stays the same in all three cases, and a place with the same caret is kept as it
    // is. Without this the later cases would still read 0.5.
    app.reading_places.clear();
    main::record_reading_position(app);
    ASSERT_EQ(app.reading_places.size(), 1u);
    EXPECT_NEAR(app.reading_places[0].fraction, c.fraction, 0.0011f) << c.scroll;
  }
}

TEST_F(WrapperTest, WindowSizeFollowsOnlyAtTheNextStamp) {
  App app = open_app();
  (void)main::update(app, msg::WindowResized{1200, 700});
  // The resize alone leaves window_size empty, so the tick below has no difference to write.
  EXPECT_FALSE(app.window_size);
  EXPECT_FALSE(wrote(app, MessageTag::ToastTick));
  (void)main::update(app, msg::WindowFocused{0});
  EXPECT_EQ(app.window_size, (WindowSize{1200, 700})) << "focus loss stamps at once";
}

TEST_F(WrapperTest, HandlerTaskThenQueuedTasksInOrder) {
  App app = open_app();
  app.queued_tasks.push_back(Task::done(Message(MessageTag::Save)));
  app.queued_tasks.push_back(Task::done(Message(MessageTag::Undo)));
  // RunMenuItem's follow-up runs through the wrapper too: its own housekeeping
  // takes the tasks queued so far, after its own task.
  app.toast = Toast{"offer", toast_action::Release{"2.0", "https://example.invalid/x", std::nullopt}, std::nullopt};
  // Dismissing the offer of "2.0" sets skipped_update, which is a preference, so the inner call
  // has something to write. It also empties the queue, so Save and Undo come out once, in the
  // order queued.
  Task t = main::update(app, msg::RunMenuItem{Message(MessageTag::DismissToast)});
  EXPECT_TRUE(app.queued_tasks.empty());
  EXPECT_EQ(testing::emitted(t), (std::vector<Message>{MessageTag::Save, MessageTag::Undo}));
  EXPECT_EQ(app.skipped_update, "2.0");
  EXPECT_TRUE(std::filesystem::exists(prefs_file)) << "the follow-up's housekeeping wrote the change";
  std::filesystem::remove(prefs_file);
  EXPECT_FALSE(wrote(app, MessageTag::ToastTick)) << "the outer call found nothing new";
}

TEST(Batch, DropsEmptyTasksAndKeepsOrder) {
  Task t = batch({Task::none(), Task::done(Message(MessageTag::Save)), Task::none(), Task::done(Message(MessageTag::Redo))});
  EXPECT_EQ(testing::emitted(t), (std::vector<Message>{MessageTag::Save, MessageTag::Redo}));
  // With nothing left the batch is itself none, so a caller can test it with is_none().
  EXPECT_TRUE(batch({Task::none(), Task::none()}).is_none());
}

}  // namespace
}  // namespace qirt
