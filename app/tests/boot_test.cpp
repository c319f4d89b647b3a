/*
 * Checks what state the program starts in for a given set of boot options: which document is open,
 * which preferences hold and which notice shows first. The tests put scripts, stored preferences
 * or recovery copies into a temporary folder, and only then call boot, which hands back the App
 * and a Task. Where the outcome depends on what follows, messages go through update, and time
 * passes only when the test advances the manual clock. The last test runs the whole program
 * headless and looks at the drawn frame.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/files/open.hpp"
#include "app/files/prefs_file.hpp"
#include "app/shell/boot.hpp"
#include "app/shell/startup.hpp"
#include "app/shell/update.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/pages_view.hpp"
#include "qirt/gui/headless.hpp"
#include "qirt/store/file.hpp"
#include "support/boot_options.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

// GoogleTest builds a new fixture for each test, so folder and clock start fresh and no file
// carries over from one test to the next. Loops inside a test do share both.
struct BootTest : ::testing::Test {
  testing::TempFolder folder{"qirt-boot"};
  testing::ManualClock clock;
  main::BootOptions options() { return testing::boot_options(folder.path, clock); }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned. It does not create folders: a name such as "recovery/x" needs its
  // folder made first.
  std::filesystem::path write(const std::string& name, const std::string& text) {
    auto path = folder.path / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path write_qirt(const std::string& name, const std::string& fountain) {
    auto path = folder.path / name;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so compiles
    // only in a void function.
    EXPECT_TRUE(store::save_file(path.string(), fountain::parse(fountain), std::nullopt).ok());
    return path;
  }
};

TEST_F(BootTest, NoConfigurationFolderKeepsTheSampleAndWritesNothing) {
  auto [app, task] = main::boot(options());
  EXPECT_FALSE(app.path);
  // No prefs_path was set in the options, so the App has nowhere to store preferences either.
  EXPECT_FALSE(app.prefs_path);
  EXPECT_FALSE(app.starting_points_open);
  EXPECT_EQ(main::document_display_name(app), "Tea at Midnight / آدھی رات کی چائے");
  EXPECT_GT(app.layout.pages.size(), 1u);
  EXPECT_EQ(main::title(app), "Tea at Midnight / آدھی رات کی چائے — Qirt");
  // The defaults before any preference.
  EXPECT_EQ(app.rail_width, 288.0f);
  EXPECT_EQ(app.zoom, 1.0f);
  EXPECT_EQ(app.ui_scale, 100);
  EXPECT_EQ(app.appearance, 0);
  EXPECT_EQ(app.board_scope, 2);
  EXPECT_TRUE(app.check_updates);
  EXPECT_FALSE(task.is_none()) << "the colour-mode query";
}

TEST_F(BootTest, NewDocumentFromTheTemplateOfTheInterfaceLanguage) {
  for (bool urdu : {false, true}) {
    main::BootOptions o = options();
    // The preferences file does not exist yet, which makes this a first run. Each language has a
    // folder of its own, so the second pass cannot pick up anything stored by the first.
    o.prefs_path = folder.path / (urdu ? "ur" : "en") / "prefs.txt";
    o.system_urdu = urdu;
    auto [app, task] = main::boot(std::move(o));
    EXPECT_TRUE(app.starting_points_open);
    EXPECT_EQ(app.starting_point_cursor, urdu ? 3u : 0u);
    EXPECT_EQ(app.editor.script.settings.language, urdu ? Language::Urdu : Language::English);
    EXPECT_FALSE(app.path);
    // Stops the test before the optional is dereferenced below.
    ASSERT_TRUE(app.saved_prefs);
    EXPECT_EQ(app.saved_prefs->ui, urdu);
  }
}

TEST_F(BootTest, OpensTheFirstArgumentBeforeTheRecentFile) {
  auto qirt = write_qirt("tea.qirt", "Title: Tea\n\nINT. STALL - NIGHT\n\nSteam.\n");
  auto recent = write("recent.fountain", "INT. ELSEWHERE - DAY\n\nRain.\n");
  auto prefs_path = folder.path / "cfg" / "prefs.txt";
  Prefs p;
  p.recent = {recent.string()};
  // Nothing here creates the "cfg" folder, so this also relies on save_prefs making it.
  ASSERT_TRUE(prefs::save_prefs(prefs_path, p).ok());

  main::BootOptions o = options();
  o.prefs_path = prefs_path;
  // The recent file is both the second argument and the stored recent entry, so opening it by
  // either route would fail the test.
  o.args = {qirt.string(), recent.string()};
  auto [app, task] = main::boot(std::move(o));
  ASSERT_TRUE(app.path);
  EXPECT_EQ(*app.path, qirt);
  EXPECT_EQ(main::title(app), "Tea — Qirt");
  // The file just opened goes ahead of the entry that was stored.
  EXPECT_EQ(app.recent.front(), qirt.string());
  EXPECT_FALSE(app.starting_points_open);

}

// A file named on the command line that cannot be opened: the newest recent
// file opens, and the writer is told which file could not be.
TEST_F(BootTest, AnArgumentThatCannotBeOpenedIsNamed) {
  auto recent = write("recent.fountain", "INT. ELSEWHERE - DAY\n\nRain.\n");
  auto prefs_path = folder.path / "cfg" / "prefs.txt";
  Prefs p;
  p.recent = {recent.string()};
  ASSERT_TRUE(prefs::save_prefs(prefs_path, p).ok());
  // A folder with a script's extension: the path exists, so it has to fail for another reason than
  // the missing file does.
  std::filesystem::create_directories(folder.path / "a folder.fountain");
  struct Case { std::filesystem::path argument; std::string reason; };
  // The reasons are the POSIX system wordings, so the toast must pass on the actual cause and not
  // one general text.
  const Case cases[] = {{folder.path / "missing.qirt", "No such file or directory"},
                        {folder.path / "a folder.fountain", "Is a directory"}};
  for (const Case& c : cases) {
    main::BootOptions o = options();
    o.prefs_path = prefs_path;
    o.args = {c.argument.string()};
    auto [app, task] = main::boot(std::move(o));
    ASSERT_TRUE(app.path) << c.argument;
    EXPECT_EQ(*app.path, recent);
    EXPECT_EQ(app.editor.script.blocks.front().text, "INT. ELSEWHERE - DAY");
    ASSERT_TRUE(app.toast) << c.argument;
    EXPECT_EQ(app.toast->text, "Couldn’t open that file: " + c.argument.string() + ": " + c.reason);
    EXPECT_EQ(app.toast->kind, ToastKind::Problem);
  }
}

// A file that fails to open at start (damaged, or missing) is told even when
// an earlier run left unsaved work: the recovery prompt waits behind it.
TEST_F(BootTest, AFailedFirstOpenIsToldBeforeTheRecoveryPrompt) {
  std::filesystem::create_directories(folder.path / "recovery");
  // This copy makes the recovery prompt due in every pass, so the test shows the order of the two
  // toasts and not just that one appears.
  auto leftover = write("recovery/session-0-9.qirt", "earlier");
  // The XML breaks off inside the Text element, so the file can be read but not parsed.
  auto damaged = write("damaged.fdx", "<FinalDraft><Content><Paragraph Type=\"Action\"><Text>Rain");
  // Two failing files times two ways for the toast to end gives four separate boots.
  for (const auto& argument : {damaged, folder.path / "missing.fdx"}) {
    for (bool dismiss : {false, true}) {
      main::BootOptions o = options();
      o.prefs_path = folder.path / "cfg" / "prefs.txt";
      o.args = {argument.string()};
      auto [app, task] = main::boot(std::move(o));
      ASSERT_TRUE(app.toast) << argument;
      EXPECT_TRUE(app.toast->text.starts_with("Couldn’t open that file: ")) << app.toast->text;
      if (dismiss) {
        (void)main::update(app, MessageTag::DismissToast);
      } else {
        // The clock stands still otherwise, so the tick that follows finds the toast expired only
        // because of this step.
        clock.advance(std::chrono::seconds(5));
        (void)main::update(app, MessageTag::ToastTick);
      }
      ASSERT_TRUE(app.toast) << argument << (dismiss ? ", closed" : ", expired");
      EXPECT_EQ(app.toast->text, "Qirt found unsaved changes from your last session.");
      EXPECT_EQ(app.toast->action, ToastAction(toast_action::RecoverSession{leftover.string()}));
    }
  }
}

// The sample is set aside while a file is opened at start-up: the file must
// come out as if opened over it, and one that cannot be opened leaves it.
TEST_F(BootTest, AFileOpenedAtStartUpIsAsIfOpenedOverTheSample) {
  const std::string urdu = "INT. CHAI - NIGHT\n\nZARA\nچائے ٹھنڈی ہو گئی۔\n\nAHMED\nپھر سے بناتے ہیں۔\n";
  for (const std::string& text : {std::string("INT. HOUSE - DAY\n\nA door opens.\n"), urdu}) {
    // Both passes use the same name; opening the stream truncates the file, so the second text
    // replaces the first.
    auto script = write("start.fountain", text);
    main::BootOptions o = options();
    o.prefs_path = folder.path / "cfg" / "prefs.txt";
    o.args = {script.string()};
    auto [app, task] = main::boot(std::move(o));
    ASSERT_TRUE(app.path);

    auto [over, t2] = main::boot(options());  // no preferences: the sample stays
    (void)files::open_path(over, script);
    // Anything left over from the sample, or lost by setting it aside, would show up as a
    // difference between the two ways of opening.
    EXPECT_EQ(app.editor.script.settings, over.editor.script.settings) << text;
    EXPECT_EQ(app.layout.pages.size(), over.layout.pages.size());
    EXPECT_EQ(app.editor.caret, over.editor.caret);
    EXPECT_FALSE(app.starting_points_open);
  }

  main::BootOptions o = options();
  o.prefs_path = folder.path / "cfg" / "prefs.txt";
  o.args = {write("damaged.qirt", "not a Qirt file").string()};
  auto [app, task] = main::boot(std::move(o));
  // No preferences were stored by this test, so there is no recent file to fall back on and the
  // sample stays.
  EXPECT_FALSE(app.path);
  EXPECT_EQ(main::document_display_name(app), "Tea at Midnight / آدھی رات کی چائے");
  EXPECT_GT(app.layout.pages.size(), 1u);
  EXPECT_FALSE(app.pages.empty() || !app.pages.front().raster) << "the sample's first page is drawn";
  ASSERT_TRUE(app.toast);
  EXPECT_TRUE(app.toast->text.starts_with("Couldn’t open that file: ")) << app.toast->text;
}

TEST_F(BootTest, QaRunKeepsTheSampleAndIgnoresEverythingOfTheUser) {
  auto prefs_path = folder.path / "cfg" / "prefs.txt";
  Prefs p;
  // Differs from the default of 1, so the zoom check below can tell whether the stored preferences
  // were read.
  p.zoom = 2;
  ASSERT_TRUE(prefs::save_prefs(prefs_path, p).ok());
  std::filesystem::create_directories(folder.path / "recovery");
  write("recovery/session-0-0.qirt", "left");
  main::BootOptions o = options();
  o.prefs_path = prefs_path;
  o.qa_folder = folder.path / "qa";
  o.args = {write("x.fountain", "INT. X - DAY\n").string()};
  auto [app, task] = main::boot(std::move(o));
  EXPECT_TRUE(app.qa);
  EXPECT_FALSE(app.path);
  EXPECT_FALSE(app.prefs_path);
  EXPECT_EQ(app.zoom, 1.0f);
  EXPECT_FALSE(app.toast) << "no recovery prompt in a QA run";
  // With the file gone, any save triggered by the changed rail_shown would bring it back and be
  // caught by the last check.
  std::filesystem::remove(prefs_path);
  app.rail_shown = false;
  (void)main::update(app, MessageTag::ToastTick);
  EXPECT_FALSE(std::filesystem::exists(prefs_path));
}

TEST_F(BootTest, RecoveryPromptForAnEarlierRunOnly) {
  std::filesystem::create_directories(folder.path / "recovery");
  main::BootOptions own = options();
  write("recovery/session-1-1.qirt", "this run's own copy");
  own.prefs_path = folder.path / "cfg" / "prefs.txt";
  // Passed as a copy, so the second boot below gets the same options and differs only by the
  // leftover file.
  EXPECT_FALSE(main::boot(own).first.toast);
  auto leftover = write("recovery/session-0-9.qirt", "earlier");
  auto [app, task] = main::boot(own);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Qirt found unsaved changes from your last session.");
  EXPECT_FALSE(app.toast->expires);
  EXPECT_EQ(app.toast->action, ToastAction(toast_action::RecoverSession{leftover.string()}));
}

TEST_F(BootTest, StoredPreferencesApplyWithinTheirLimits) {
  auto prefs_path = write("prefs.txt", "rail_width=100\nzoom=2.5\nappearance=sepia\nui=ur\n");
  main::BootOptions o = options();
  o.prefs_path = prefs_path;
  auto [app, task] = main::boot(std::move(o));
  // The stored 100 is below the lower limit and is raised to 232, while the zoom of 2.5 is within
  // its limits and kept.
  EXPECT_EQ(app.rail_width, 232.0f);
  EXPECT_EQ(app.zoom, 2.5f);
  EXPECT_TRUE(app.ui_urdu);
  EXPECT_TRUE(app.page_tint.on) << "sepia tints the pages";
  // The raised rail width differs from what the file held, yet it must not count as a change that
  // needs saving.
  std::filesystem::remove(prefs_path);
  (void)main::update(app, MessageTag::ToastTick);
  EXPECT_FALSE(std::filesystem::exists(prefs_path)) << "nothing changed since start-up";
}

// The first pages are drawn at the zoom the window keeps: before the pages
// view first reports its width, its width is the stored window's less the
// sidebar, so the zoom does not jump when the report comes (it showed 110 %,
// the placeholder width's, then 119 %).
TEST_F(BootTest, TheZoomDoesNotJumpWhenThePagesFirstReportTheirWidth) {
  auto prefs_path = write("prefs.txt", "window=1360x880\nzoom=1.25\nrail=1\nrail_width=288\n");
  auto script = write("tea.fountain", "INT. STALL - NIGHT\n\nRain.\n");
  main::BootOptions o = options();
  o.prefs_path = prefs_path;
  o.args = {script.string()};
  auto [app, task] = main::boot(std::move(o));
  ASSERT_FLOAT_EQ(app.layout.page_width, 612);
  // 1360 - 289 - 96 leaves 975, and 975 / 816 is 1.1948, cut to 1.19. The 816 is the 612 point
  // page at 96 pixels per inch. At the stored 1.25 the page would need 1020 and not fit.
  const float first = main::effective_zoom(app);
  EXPECT_FLOAT_EQ(first, 1.19f) << "floor((1360 - 289 - 96) / 816 × 100) / 100";
  gui::Viewport pages;
  // 1071 is 1360 - 289, the same width boot worked out from the stored window, so the report
  // should change nothing.
  pages.bounds = gui::Rectangle{0, 0, 1071, 836};
  pages.content_bounds = gui::Rectangle{0, 0, 1071, 1200};
  (void)main::update(app, msg::PagesScrolled{pages});
  EXPECT_FLOAT_EQ(main::effective_zoom(app), first);
  // From then on the pages' own reports decide, not the window's size.
  (void)main::update(app, msg::WindowResized{1000, 880});
  // If the window's size still counted, (1000 - 289 - 96) / 816 would give 0.75 here.
  EXPECT_FLOAT_EQ(main::effective_zoom(app), first);
}

TEST_F(BootTest, HeadlessProgramShowsThePagesOfAFountainArgument) {
  auto script = write("drama.fountain", "Title: Drama\n\nINT. HOUSE - DAY\n\nA door opens.\n\nSARA\nHello.\n");
  main::BootOptions o = options();
  o.prefs_path = folder.path / "cfg" / "prefs.txt";
  o.args = {script.string()};
  auto host = gui::Headless::start(main::program(std::move(o)), main::toolkit_settings(QIRT_FONTS_DIR),
                                   gui::HeadlessSettings{{1000, 800}, 1});
  // The host is a result that may hold an error, so it is checked before value() is used.
  ASSERT_TRUE(host) << host.error().text;
  auto& h = *host.value();
  h.pump();
  const gui::Screenshot shot = h.frame();
  EXPECT_EQ(h.window_title(), "Drama — Qirt");
  const App& app = h.state<App>();
  EXPECT_TRUE(app.path);
  ASSERT_FALSE(app.pages.empty());
  EXPECT_TRUE(app.pages[0].raster) << "the first page is drawn";
  // Paper shows in the middle of the window.
  const gui::Color mid = gui::Headless::pixel(shot, 500, 300);
  // At scale 1 the sampled point is halfway across the 1000 wide window; a high red value there
  // means light paper and not a dark background.
  EXPECT_GT(mid.r, 0.9f);
}

}  // namespace
}  // namespace qirt
