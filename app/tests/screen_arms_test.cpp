// The screen, navigation and appearance arms, run through the update function.

#include <gtest/gtest.h>

#include "app/shell/update.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/state/messages/screens.hpp"
#include "app/ui/theme.hpp"
#include "support/fixture.hpp"
#include "support/tasks.hpp"

namespace qirt {
namespace {

// Records the window modes the tasks ask for.
struct ModePlatform final : gui::Platform {
  // Kept in the order requested, so a test can check entering and leaving full screen as one
  // sequence.
  std::vector<gui::WindowMode> modes;
  // There is always a window 1, so a task that first looks up the latest window has one to act on.
  std::optional<std::uint64_t> latest_window() override { return 1; }
  void begin_move(std::uint64_t) override {}
  void toggle_maximize(std::uint64_t) override {}
  void set_mode(std::uint64_t, gui::WindowMode m) override { modes.push_back(m); }
  void screenshot(std::uint64_t, std::function<void(gui::Screenshot)>) override {}
  void close(std::uint64_t) override {}
  // This and the dialog methods below answer at once with nothing chosen, so a task waiting for a
  // reply is not left hanging.
  void read_clipboard(std::function<void(std::optional<std::string>)> done) override { done(std::nullopt); }
  void write_clipboard(std::string) override {}
  void open_file(gui::OpenFileDialog, std::function<void(std::optional<std::filesystem::path>)> done) override { done(std::nullopt); }
  void save_file(gui::SaveFileDialog, std::function<void(std::optional<std::filesystem::path>)> done) override { done(std::nullopt); }
  void pick_folder(gui::FolderDialog, std::function<void(std::optional<std::filesystem::path>)> done) override { done(std::nullopt); }
  void message(gui::MessageDialog, std::function<void(gui::MessageAnswer)> done) override { done(gui::MessageAnswer::Dismissed); }
  bool system_is_light() override { return true; }
};

// Everything happens immediately on the calling thread: posted functions and background work run
// inside the call, so a task's effects can be checked once `run` returns.
struct Context final : gui::TaskContext {
  ModePlatform modes;
  int operations = 0;
  gui::Poster poster() override { return [](std::function<void()> f) { f(); }; }
  void execute(std::function<void()> work) override { work(); }
  // The operation is counted but never built; `done` receives an empty value, as no interface
  // exists for it to act on.
  void operate(std::function<std::unique_ptr<gui::Operation>()>, std::function<void(std::any)> done) override {
    ++operations;
    done({});
  }
  gui::Platform& platform() override { return modes; }
};

// Emitted messages are dropped. This helper suits tests that look at the platform calls and not at
// follow-up messages.
void run(Context& ctx, const Task& t) {
  t.start(ctx, [](Message) {}, [] {});
}

TEST(ShowPages, ReturnsToThePagesOnlyWhenSomethingCoveredThem) {
  struct Case {
    const char* what;
    // A function without captures, so each row can put its own screen over the pages; the first
    // row covers nothing.
    void (*cover)(App&);
    bool scrolls;
  };
  const Case cases[] = {
      {"nothing covers the pages", [](App&) {}, false},
      {"the board", [](App& a) { a.board_scope = 1; }, true},
      {"the report", [](App& a) { a.report_open = true; }, true},
      {"the home screen", [](App& a) { a.home = home::HomeState{}; }, true},
      {"the comparison", [](App& a) { a.comparison_open = true; }, true},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::app_with_script(clock);
    // A nonzero offset gives the pages a place to return to.
    app.scroll_y = 420;
    app.hovered_board_card = 0;
    c.cover(app);
    const Task t = main::update(app, Message(MessageTag::ShowPages));
    // When the pages were already visible there is nothing to restore and the task must be empty;
    // otherwise it contains the scroll.
    EXPECT_EQ(!t.is_none(), c.scrolls) << c.what;
    // Scope 2 means that no board is shown, so this holds in every row, whether or not the board
    // was open.
    EXPECT_EQ(app.board_scope, 2) << c.what;
    EXPECT_FALSE(app.hovered_board_card) << c.what;
    EXPECT_FALSE(app.report_open || app.home.has_value() || app.comparison_open) << c.what;
    // `testing::emitted` runs the task and counts its interface operations here; the single one
    // expected is the scroll of the pages.
    int operations = 0;
    (void)testing::emitted(t, &operations);
    EXPECT_EQ(operations, c.scrolls ? 1 : 0) << c.what;
  }
}

TEST(PanelToggles, EachClosesTheOthersAndTogglesItself) {
  struct Case {
    MessageTag tag;
    // A pointer to the panel's flag lets one loop check each toggle against its own member of App.
    bool App::*flag;
  };
  const Case cases[] = {
      {MessageTag::ToggleChecks, &App::checks_open},
      {MessageTag::ToggleShortcuts, &App::shortcuts_open},
      {MessageTag::ToggleGuide, &App::guide_open},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::plain_app(clock);
    // The export panel stands for the others: it is open beforehand and has to be closed by the
    // first toggle.
    app.export_open = true;
    EXPECT_TRUE(main::update(app, Message(c.tag)).is_none());
    EXPECT_TRUE(app.*c.flag) << message_name(c.tag);
    EXPECT_FALSE(app.export_open) << message_name(c.tag);
    (void)main::update(app, Message(c.tag));
    EXPECT_FALSE(app.*c.flag) << message_name(c.tag);
  }
}

TEST(Guide, ToggleOpensAtTheFirstChapterAndMarksItSeen) {
  testing::ManualClock clock;
  // The guide is opened at chapter 3 by a direct message first, so the first toggle closes it and
  // the second reopens it.
  App app = testing::plain_app(clock);
  (void)main::update(app, msg::OpenGuideChapter{3});
  (void)main::update(app, Message(MessageTag::ToggleGuide));
  EXPECT_FALSE(app.guide_open);
  EXPECT_FALSE(app.tutorial_seen) << "closing is not seeing";
  (void)main::update(app, Message(MessageTag::ToggleGuide));
  EXPECT_TRUE(app.guide_open);
  // Reopening starts from the beginning and does not return to chapter 3.
  EXPECT_EQ(app.guide_chapter, 0u);
  EXPECT_TRUE(app.tutorial_seen);
}

TEST(Guide, ChapterOpensWithoutClosingOtherPanels) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  // Unlike the toggle, a direct jump to a chapter leaves other panels alone, so this flag must
  // survive.
  app.checks_open = true;
  (void)main::update(app, msg::OpenGuideChapter{2});
  EXPECT_TRUE(app.guide_open);
  EXPECT_EQ(app.guide_chapter, 2u);
  EXPECT_TRUE(app.checks_open);
}

TEST(Settings, OpenAtThisScriptWithEverythingElseClosed) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  // Starting on another tab shows that opening the settings resets the choice to tab 0.
  app.settings_tab = 1;
  app.shortcuts_open = true;
  (void)main::update(app, Message(MessageTag::OpenSettings));
  EXPECT_TRUE(app.settings_open);
  EXPECT_EQ(app.settings_tab, 0);
  EXPECT_FALSE(app.shortcuts_open);
}

TEST(FitPageWidth, ZoomsToTheWindowAndIgnoresNarrowWindows) {
  struct Case {
    float window;
    float zoom_after;  // from a zoom of 1.5
  };
  const float page = 612;  // 816 px at zoom 1
  // Each window gives up 96 px before the division. 4000 leaves 3904, about 4.78 pages, and is
  // limited to 3; 400 leaves 304, about 0.37, and is raised to 0.5; 96 leaves nothing.
  const Case cases[] = {
      {900, 0.98f},   // floor(804 / 816 × 100) / 100
      {1728, 2.0f},   // floor(1632 / 816 × 100) / 100
      {4000, 3.0f},   // clamped
      {400, 0.5f},    // clamped from below
      {96, 1.5f},     // no room: nothing changes
      {10, 1.5f},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::app_with_script(clock);
    // The expected zooms hold only for this page width, so a different test script layout stops
    // the test here.
    ASSERT_FLOAT_EQ(app.layout.page_width, page);
    // No computed result equals 1.5, so a window that is too narrow can be told apart from one
    // that was fitted.
    app.zoom = 1.5f;
    app.window_width = c.window;
    (void)main::update(app, Message(MessageTag::FitPageWidth));
    EXPECT_FLOAT_EQ(app.zoom, c.zoom_after) << c.window;
  }
}

TEST(OpenBoardCard, LeavesTheBoard) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.board_scope = 0;
  // The hovered index refers to a card on the board and has to be cleared once the board is gone.
  app.hovered_board_card = 1;
  (void)main::update(app, msg::OpenBoardCard{1});
  EXPECT_EQ(app.board_scope, 2);
  EXPECT_FALSE(app.hovered_board_card);
}

TEST(LeavingAScreen, GivesThePagesBackAtTheirOffset) {
  struct Case {
    MessageTag tag;
    void (*cover)(App&);
  };
  const Case cases[] = {
      {MessageTag::CloseReport, [](App& a) { a.report_open = true; }},
      {MessageTag::CloseComparison, [](App& a) { a.comparison_open = true; }},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::app_with_script(clock);
    app.scroll_y = 420;
    // ToggleReport with no report open opens it instead (the report screen's own test).
    if (c.tag != MessageTag::ToggleReport) {
      // Closing a screen that is not open must not scroll the pages, so the task is empty.
      EXPECT_TRUE(main::update(app, Message(c.tag)).is_none()) << message_name(c.tag) << " with nothing to leave";
    }
    c.cover(app);
    int operations = 0;
    (void)testing::emitted(main::update(app, Message(c.tag)), &operations);
    // Once the screen really was open, leaving it takes one operation, which scrolls the pages.
    EXPECT_EQ(operations, 1) << message_name(c.tag);
    EXPECT_FALSE(app.report_open || app.comparison_open) << message_name(c.tag);
  }
}

TEST(Report, ToggleOpensItAloneThenGivesThePagesBackAtTheirOffset) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.scroll_y = 420;
  app.settings_open = true;
  // Assigning text opens the command bar: the query is optional, and its presence is what the
  // check below looks at.
  app.command_query = "rep";
  app.board_scope = 0;
  app.home = home::HomeState{};
  // The comparison's data and its visibility are separate members, and opening the report has to
  // clear both.
  app.comparison = Comparison{};
  app.comparison_open = true;
  int operations = 0;
  (void)testing::emitted(main::update(app, Message(MessageTag::ToggleReport)), &operations);
  EXPECT_TRUE(app.report_open);
  EXPECT_EQ(operations, 1) << "the report scrolled to its top";
  EXPECT_FALSE(app.settings_open || app.command_query || app.home || app.comparison || app.comparison_open);
  EXPECT_EQ(app.board_scope, 2);
  EXPECT_EQ(app.scroll_y, 420) << "the pages beneath keep their place";

  // Set back to zero so that the second count stands on its own.
  operations = 0;
  (void)testing::emitted(main::update(app, Message(MessageTag::ToggleReport)), &operations);
  EXPECT_FALSE(app.report_open);
  EXPECT_EQ(operations, 1) << "the pages scrolled back";
  EXPECT_EQ(app.scroll_y, 420);
}

TEST(NextLineOf, LeavesWhatCoversThePagesAndSelectsTheNextCue) {
  struct Case {
    const char* what;
    void (*cover)(App&);
    Message message;
    bool left;  // the report, board or home is gone
  };
  // The name is given as "zara", "Zara" and "ZARA", and each row must land on the same cue, so
  // matching ignores case.
  const Case cases[] = {
      {"from the pages", [](App&) {}, msg::NextLineOf{"zara"}, true},
      {"from the board", [](App& a) { a.board_scope = 0; }, msg::NextLineOf{"ZARA"}, true},
      {"from home", [](App& a) { a.home = home::HomeState{}; }, msg::NextLineOf{"Zara"}, true},
      {"from the report", [](App& a) { a.report_open = true; }, msg::ReportNextLineOf{"ZARA"}, true},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::app_with_script(clock);
    c.cover(app);
    (void)main::update(app, Message(c.message));
    EXPECT_FALSE(app.report_open || app.home || app.board_scope != 2) << c.what;
    const std::size_t cue = app.editor.caret.block;
    EXPECT_EQ(app.editor.script.blocks[cue].text, "ZARA") << c.what;
    // Anchor and caret mark the two ends of the selection; if they were equal, the caret would
    // merely stand in the cue.
    EXPECT_NE(app.editor.anchor, app.editor.caret) << c.what << ": the cue is selected";
  }
}

TEST(Jumps, LeaveWhatCoversThePagesAndPlaceTheCaret) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  // The jumps below go to blocks 2 and 1, so the script needs at least three.
  ASSERT_GT(app.editor.script.blocks.size(), 2u);
  app.board_scope = 0;
  app.report_open = true;
  app.home = home::HomeState{};
  (void)main::update(app, msg::GoToFinding{2});
  EXPECT_EQ(app.editor.caret.block, 2u);
  EXPECT_EQ(app.board_scope, 2);
  EXPECT_FALSE(app.report_open || app.home.has_value());

  app.export_open = true;
  (void)main::update(app, msg::GoToCharacterLine{1});
  EXPECT_EQ(app.editor.caret.block, 1u);
  EXPECT_FALSE(app.export_open);
  // The block number can be out of date by the time it is used, so one past the end gives an empty
  // task and leaves the caret on block 1.
  EXPECT_TRUE(main::update(app, msg::GoToCharacterLine{9999}).is_none()) << "a block past the end goes nowhere";
  EXPECT_EQ(app.editor.caret.block, 1u);
}

TEST(Board, ScopeChangesTheScreenOnlyWhileTheBoardShows) {
  struct Case {
    std::uint8_t before;
    bool every;
    std::uint8_t after;
  };
  // Scope 0 is the open episode, 1 every episode and 2 no board. Asking for every episode turns 0
  // into 1, but a hidden board stays at 2 and is not opened by the choice.
  const Case cases[] = {{2, true, 2}, {2, false, 2}, {0, true, 1}, {1, false, 0}};
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::app_with_script(clock);
    app.board_scope = c.before;
    int operations = 0;
    (void)testing::emitted(main::update(app, msg::SetBoardScope{c.every}), &operations);
    EXPECT_EQ(app.board_scope, c.after) << int(c.before) << c.every;
    // The scroll is issued in each row, including those where the board is hidden.
    EXPECT_EQ(operations, 1) << "the board scrolls to its top";
  }
}

TEST(Board, OpenBoardShowsTheOpenEpisodeAndLeavesAgain) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.export_open = true;
  (void)main::update(app, Message(MessageTag::OpenBoard));
  EXPECT_EQ(app.board_scope, 0);
  EXPECT_FALSE(app.export_open) << "opening the board closes the overlays";
  (void)main::update(app, Message(MessageTag::OpenBoard));
  // The same message works as a toggle: the second one takes the board away.
  EXPECT_EQ(app.board_scope, 2);
}

TEST(Board, EpisodeSceneOfTheOpenEpisodeLeavesTheBoardForTheScene) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  // The board starts with all episodes showing; going to a scene must close it completely, not
  // narrow it to one episode.
  app.board_scope = 1;
  (void)main::update(app, msg::GoToEpisodeScene{0, 0});
  EXPECT_EQ(app.board_scope, 2);
  // The script is not part of a serial, and going to episode 0 must not create one.
  EXPECT_FALSE(app.serial) << "no switch";
}

TEST(Versions, ToggleClosesAnOpenPanel) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  // An empty panel is enough, since toggling an open one only closes it and starts no task.
  app.versions_panel.emplace();
  EXPECT_TRUE(main::update(app, Message(MessageTag::ToggleVersions)).is_none());
  EXPECT_FALSE(app.versions_panel);
}

TEST(Appearance, SettersStoreTheirValues) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  (void)main::update(app, msg::SetDailyGoal{750});
  (void)main::update(app, msg::SetUrduKeyboardLayout{1});
  (void)main::update(app, msg::SetInterfaceSize{130});
  EXPECT_EQ(app.daily_goal, 750u);
  EXPECT_EQ(app.urdu_layout, 1);
  EXPECT_EQ(app.ui_scale, 130);
  (void)main::update(app, msg::SetHighContrast{true});
  EXPECT_TRUE(app.contrast);
  // The theme is asked without passing the app, so its setting is shared beyond this test.
  // Switching contrast off again below keeps it from carrying over into later tests.
  EXPECT_EQ(theme::high_contrast(), 1);
  (void)main::update(app, msg::SetHighContrast{false});
  EXPECT_EQ(theme::high_contrast(), 0);
  // The end is taken from the app's own clock, here the manual one, so the sprint lies ten minutes
  // ahead regardless of real time.
  app.sprint = Sprint{0, app.clock() + std::chrono::minutes(10), std::chrono::minutes(10)};
  (void)main::update(app, Message(MessageTag::StopSprint));
  EXPECT_FALSE(app.sprint);
  (void)main::update(app, Message(MessageTag::StopSprint));
  EXPECT_FALSE(app.sprint) << "stopping no sprint leaves none";
}

TEST(Appearance, SystemThemeTintsThePageOnlyUnderSystem) {
  struct Case {
    std::uint8_t appearance;
    bool tinted_when_dark;
  };
  // Appearance 0 follows the system, 1 is never tinted when the system is dark, and 2 and 3 keep
  // the same tint whichever way the system turns.
  const Case cases[] = {{0, true}, {1, false}, {2, true}, {3, true}};  // sepia paper always
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::app_with_script(clock);
    (void)main::update(app, msg::SetDarkPage{true});
    (void)main::update(app, msg::SetAppearance{c.appearance});
    (void)main::update(app, msg::SystemThemeChanged{1});
    // A copy from while the system is light; the second theme message then shows whether the tint
    // follows the system.
    const PageTint light = app.page_tint;
    (void)main::update(app, msg::SystemThemeChanged{0});
    EXPECT_EQ(app.page_tint.on, c.tinted_when_dark) << int(c.appearance);
    // A tint that is on in both states, as for 2 and 3, compares equal; only appearance 0 may
    // differ.
    EXPECT_EQ(app.page_tint != light, c.appearance == 0) << "changes with the system only under System, "
                                                         << int(c.appearance);
  }
}

TEST(FocusMode, FullScreenWithItsToastThenWindowedWithoutIt) {
  for (bool urdu : {false, true}) {
    testing::ManualClock clock;
    App app = testing::app_with_script(clock);
    app.ui_urdu = urdu;
    app.settings_open = true;
    // This test needs the recording platform, because the window mode is set by the task and not
    // stored in the app.
    Context ctx;
    run(ctx, main::update(app, Message(MessageTag::ToggleFocusMode)));
    EXPECT_TRUE(app.focus_mode);
    EXPECT_FALSE(app.settings_open);
    ASSERT_TRUE(app.toast);
    // The hint names this platform's keys.
    EXPECT_EQ(app.toast->text, urdu ? "صرف صفحہ۔ Esc یا \u2066Ctrl ⇧F\u2069 سے سب واپس آ جائے گا۔"
                                    : "Just the page. Esc or Ctrl ⇧F brings everything back.");
    EXPECT_EQ(app.toast->kind, ToastKind::Success);
    EXPECT_TRUE(app.toast->info);
    run(ctx, main::update(app, Message(MessageTag::ToggleFocusMode)));
    EXPECT_FALSE(app.focus_mode);
    EXPECT_FALSE(app.toast) << "the focus-mode toast goes with it";
    // One entry for each toggle, in order: full screen on entering, windowed on leaving.
    EXPECT_EQ(ctx.modes.modes, (std::vector<gui::WindowMode>{gui::WindowMode::Fullscreen, gui::WindowMode::Windowed}));
  }
}

TEST(FocusMode, LeavingKeepsAnotherToast) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  (void)main::update(app, Message(MessageTag::ToggleFocusMode));
  // The new toast takes the place of the focus-mode hint, so leaving must recognise that the one
  // showing is no longer its own and keep it.
  main::show_toast(app, "Saved", ToastKind::Success);
  (void)main::update(app, Message(MessageTag::ToggleFocusMode));
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Saved");
}

TEST(Typewriter, TogglingScrollsToTheCaretAtOnce) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  // Far from the caret, the pages have to move, so turning the mode on must scroll right away and
  // not wait for the next key.
  app.scroll_y = 5000;  // the caret, on the first line, is far above the view
  int operations = 0;
  (void)testing::emitted(main::update(app, Message(MessageTag::ToggleTypewriter)), &operations);
  EXPECT_TRUE(app.typewriter);
  EXPECT_EQ(operations, 1) << "one scroll of the pages";
  (void)main::update(app, Message(MessageTag::ToggleTypewriter));
  EXPECT_FALSE(app.typewriter);
}

}  // namespace
}  // namespace qirt
