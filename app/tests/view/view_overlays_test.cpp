// The overlays of the window: the toast between the sidebar and an open
// panel, the side-panel frame, the New-script sheet and the rename dialog.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/files/reveal.hpp"
#include "app/files/save_failure.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/notes.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/view/chooser_sheet.hpp"
#include "app/view/field_rules.hpp"
#include "app/view/panel_frame.hpp"
#include "app/view/rename_dialog.hpp"
#include "app/view/settings_panel.hpp"
#include "app/view/toast.hpp"
#include "app/view/view.hpp"
#include "../support/fixture.hpp"
#include "qirt/gui/space.hpp"
#include "gallery.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

// The middle of a paragraph's ink: where a press lands on its button.
gui::Point middle_of(const gui::RecordedParagraph& p) { return {p.ink.x + p.ink.width / 2, p.ink.y + p.ink.height / 2}; }

// Looks at the tag only, so a message with any payload counts, and so does one sent twice. Tests
// that need exactly one count the messages themselves.
bool sent(const std::vector<Message>& messages, MessageTag tag) {
  return std::any_of(messages.begin(), messages.end(), [tag](const Message& m) { return m.tag() == tag; });
}

// The card of the toast: the popover quad drawn last.
gui::Rectangle toast_card(App& app, gui::Size window) {
  ViewHarness h([&app] { return view_toast(app); }, window);
  gui::RecordingRenderer r = h.draw();
  // A fatal assertion cannot be used in a function that returns a value, so an empty drawing is
  // reported here and gives an empty rectangle below, without reading from an empty list.
  EXPECT_FALSE(r.quads().empty());
  return r.quads().empty() ? gui::Rectangle{} : r.quads().front().bounds;
}

TEST(Toast, CentredBetweenTheSidebarAndTheOpenPanel) {
  struct Case {
    const char* what;
    void (*open)(App&);
    // Width that the open panel takes from the room of the toast, 0 when it takes none.
    float panel;
  };
  // The widths include the space around the card. The settings card is 420 wide and stands 12 from
  // the edge, which leaves another 12 between it and the toast's room: 444.
  const Case cases[] = {
      {"nothing open", [](App&) {}, 0},
      {"settings", [](App& a) { a.settings_open = true; }, 444},
      {"versions", [](App& a) { a.versions_panel.emplace(); }, 424},
      {"keywords", [](App& a) { a.keywords_open = true; }, 444},
      {"export", [](App& a) { a.export_open = true; }, 404},
      {"comments", [](App& a) { a.comment_composer = CommentComposer{std::nullopt, 0, ""}; }, 404},
      {"scene note", [](App& a) { a.scene_note_block = 0; }, 404},
  };
  const gui::Size window{1400, 800};
  for (bool urdu : {false, true})
    for (const Case& c : cases) {
      testing::InterfaceLanguage language(urdu);
      testing::ManualClock clock;
      App app = testing::plain_app(clock);
      app.ui_urdu = urdu;
      // Shown in every case, so only the open panel changes the toast's place.
      main::show_toast(app, "Saved", ToastKind::Success);
      c.open(app);
      EXPECT_FLOAT_EQ(toast_panel_side(app), c.panel) << c.what;
      const gui::Rectangle card = toast_card(app, window);
      const float sidebar = 289;
      // The room runs from the sidebar to the panel, and Urdu swaps the two sides. With the
      // settings open the middle is (289 + 1400 - 444) / 2 = 622.5 in English and (444 + 1400 -
      // 289) / 2 = 777.5 in Urdu.
      const float middle = urdu ? (c.panel + window.width - sidebar) / 2 : (sidebar + window.width - c.panel) / 2;
      EXPECT_NEAR(card.x + card.width / 2, middle, 0.5f) << c.what << " " << urdu;
      // The distance from the foot is the same for all panels: the card ends at 800 - 84 = 716.
      EXPECT_NEAR(card.bottom(), window.height - 84, 0.5f) << c.what;
    }
}

// A long message with its button wraps so that the card stays in the room
// between the sidebar and the panel, centred there: it ran under the
// comments panel. The profile panel stands beside the sidebar when that
// shows, and the toast keeps clear of it on that side.
TEST(Toast, ALongToastStaysCentredInItsRoom) {
  const std::string message =
      "Versions are kept inside a .qirt file. Save as .qirt to start keeping them; your current file stays as it is.";
  struct Case {
    const char* what;
    void (*open)(App&);
    float start, end;  // the room's edges in an English window
  };
  const gui::Size window{1360, 880};
  // Both rooms are 667 wide, 289 to 956 and 693 to 1360, so the message has to wrap the same way
  // and only the side differs.
  const Case cases[] = {
      {"comments", [](App& a) { a.comment_composer = CommentComposer{std::nullopt, 0, ""}; }, 289, 1360 - 404},
      {"profile", [](App& a) { a.profile_character = "AHMED"; }, 289 + 404, 1360},
  };
  for (bool urdu : {false, true})
    for (const Case& c : cases) {
      testing::InterfaceLanguage language(urdu);
      testing::ManualClock clock;
      App app = testing::plain_app(clock);
      app.ui_urdu = urdu;
      // The app's width leaves out the sidebar, 1360 - 289 = 1071, while the harness draws the
      // whole window.
      app.window_width = window.width - 289;
      main::show_toast_with_action(app, message, toast_action::SaveImportAs{}, true);
      c.open(app);
      const gui::Rectangle card = toast_card(app, window);
      // Mirrors the room for Urdu, where start and end trade places: 289 to 956 becomes 404 to
      // 1071.
      const float start = urdu ? window.width - c.end : c.start, end = urdu ? window.width - c.start : c.end;
      EXPECT_GE(card.x, start - 0.5f) << c.what << " " << urdu;
      EXPECT_LE(card.right(), end + 0.5f) << c.what << " " << urdu;
      EXPECT_NEAR(card.x + card.width / 2, (start + end) / 2, 0.5f) << c.what << " " << urdu;
    }
}

TEST(Toast, ButtonsFollowTheActionAndWhetherItStays) {
  struct Case {
    const char* what;
    bool stays;
    std::optional<ToastAction> action;
    bool downloading;
    // A toast that stays has a button to close it, and an action adds one more. While the update
    // downloads its action is gone, which leaves the closing button alone.
    std::size_t buttons;
  };
  UpdateInfo release;
  release.version = "2.0";
  const Case cases[] = {
      {"expires, no action", false, std::nullopt, false, 0},
      {"stays, no action", true, std::nullopt, false, 1},
      {"stays, undo", true, ToastAction(toast_action::UndoDeleteVersion{}), false, 2},
      {"update found", true, ToastAction(toast_action::Release{release}), false, 2},
      {"update downloading", true, ToastAction(toast_action::Release{release}), true, 1},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::plain_app(clock);
    if (c.action) main::show_toast_with_action(app, "Done", *c.action, c.stays);
    else main::show_toast(app, "Done", ToastKind::Problem);
    // A toast without an expiry time is one that stays, so every staying case is brought to that
    // state whichever call made it.
    if (c.stays) app.toast->expires.reset();
    // Set after the toast is shown: the same release toast must change its buttons with the
    // download, without being shown again.
    if (c.downloading) app.update_state.phase = UpdateState::Phase::Downloading;
    ViewHarness h([&app] { return view_toast(app); }, {900, 600});
    std::size_t buttons = 0;
    for (const gui::InspectedWidget& w : h.inspect()) buttons += w.kind == "Button";
    EXPECT_EQ(buttons, c.buttons) << c.what;
  }
}

TEST(Toast, CloseButtonIsTrailingAndOnlyTheCardTakesClicks) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ManualClock clock;
    App app = testing::app_with_script(clock);
    app.ui_urdu = urdu;
    main::show_toast_with_action(app, "Version deleted", toast_action::UndoDeleteVersion{}, true);
    // The whole window is drawn and not only the toast, because the last click has to reach a
    // button that lies under the toast's layer.
    ViewHarness h([&app] { return view::view(app); }, {1000, 700});
    gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* words = testing::paragraph_with(r, "Version deleted");
    ASSERT_NE(words, nullptr);
    // The cross is the last drawing of the card in English, the first in Urdu.
    std::vector<gui::Rectangle> icons;
    // The card's own icons: those on the text's line (the bars at the foot have theirs).
    const float line = words->ink.y + words->ink.height / 2;
    for (const gui::RecordedSvg& s : r.svgs())
      if (s.bounds.y > 500 && std::abs(s.bounds.y + s.bounds.height / 2 - line) < 20) icons.push_back(s.bounds);
    ASSERT_EQ(icons.size(), 2u) << "status icon and cross";
    // Picks the icons by position, so the order in which they were drawn does not matter.
    const auto [left, right] = std::minmax(icons[0], icons[1], [](auto& a, auto& b) { return a.x < b.x; });
    const gui::Rectangle cross = urdu ? left : right;
    h.click({cross.x + cross.width / 2, cross.y + cross.height / 2});
    EXPECT_TRUE(sent(h.messages, MessageTag::DismissToast)) << urdu;
    // Cleared so that the next check sees only what its own click sends.
    h.messages.clear();
    // The button mirrors with the language, 100 from the left edge in English and 100 from the
    // right in Urdu.
    h.click({urdu ? 1000.0f - 100 : 100, 59});  // the New-script button beside it
    EXPECT_TRUE(sent(h.messages, MessageTag::ShowStartingPoints)) << "clicks pass beside the card, " << urdu;
  }
}

TEST(SidePanel, StandsAtTheTrailingEdgeBelowTheTopBar) {
  struct Case {
    bool urdu, focus;
    std::optional<WindowSize> window;
    float top, max_height;
  };
  // The height is what is left between the top and a gap of 12 at the foot: 800 - 52 - 12 = 736,
  // and 800 - 16 - 12 = 772 in focus mode, where the panel starts higher. Without a known window
  // size the height comes from the viewport plus 44, here 644 - 52 - 12 = 580.
  const Case cases[] = {
      {false, false, WindowSize{1200, 800}, 52, 736},
      {true, false, WindowSize{1200, 800}, 52, 736},
      {false, true, WindowSize{1200, 800}, 16, 772},
      {false, false, std::nullopt, 52, 600 + 44 - 52 - 12},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::plain_app(clock);
    app.ui_urdu = c.urdu;
    app.focus_mode = c.focus;
    app.pending_window_size = c.window;
    // Set in every case, but it counts only in the one without a window size; the others would
    // give 580 if it were used.
    app.viewport_height = 600;
    EXPECT_FLOAT_EQ(panel_top(app), c.top);
    EXPECT_FLOAT_EQ(panel_max_height(app), c.max_height);
    testing::InterfaceLanguage language(c.urdu);
    app.settings_open = true;
    ViewHarness h([&app] { return view_settings_panel(app); }, {1200, 800});
    gui::RecordingRenderer r = h.draw();
    ASSERT_FALSE(r.quads().empty());
    const gui::Rectangle card = r.quads().front().bounds;
    EXPECT_FLOAT_EQ(card.y, c.top);
    EXPECT_FLOAT_EQ(card.width, 420);
    // The trailing edge is the right one in English and the left one in Urdu; the gap is 12 either
    // way.
    EXPECT_FLOAT_EQ(c.urdu ? card.x : 1200 - card.right(), 12) << c.urdu;
    EXPECT_LE(card.bottom(), 800 - 12 + 0.5f);
  }
}

TEST(SidePanel, BackdropClosesOnceAndLeavesThePixelsOutsideThePanel) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.settings_open = true;
  app.settings_tab = 1;
  ViewHarness h([&app] { return view::view(app); }, {1200, 800});
  h.click({600, 400});
  // Counted and not just looked for, because a press that closes twice would pass a simple search.
  EXPECT_EQ(std::count(h.messages.begin(), h.messages.end(), Message(MessageTag::CloseOverlays)), 1);
  h.messages.clear();
  // The panel spans x from 768 to 1188 and starts at y 52, so this point lies on it.
  h.click({900, 80});  // the panel's title
  EXPECT_TRUE(h.messages.empty()) << "a press on the panel itself keeps it open";

  const gui::Size window{1200, 800};
  gui::Screenshot open = testing::render([&app] { return view::view(app); }, window);
  // The two pictures differ only in this flag, so any other pixel that changes comes from the
  // panel or its backdrop.
  app.settings_open = false;
  gui::Screenshot closed = testing::render([&app] { return view::view(app); }, window);
  // (The bars at the pages' foot step aside for the panel, so the points stay clear of them.)
  for (gui::Point p : {gui::Point{320, 60}, gui::Point{600, 500}, gui::Point{700, 300}})
    EXPECT_EQ(gui::Headless::pixel(open, p.x, p.y), gui::Headless::pixel(closed, p.x, p.y)) << p;
  // Guards the comparison above: if the panel were not drawn at all, the equal pixels would prove
  // nothing.
  EXPECT_NE(gui::Headless::pixel(open, 1000, 200), gui::Headless::pixel(closed, 1000, 200)) << "the panel itself";
}

TEST(Settings, PreferencesSendTheirMessagesAndUrduShowsItsDigits) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  app.settings_open = true;
  // The tab with the preferences; the tests and the gallery use 0 for the script's own settings.
  app.settings_tab = 1;
  for (bool urdu : {false, true}) {
    app.ui_urdu = urdu;
    testing::InterfaceLanguage language(urdu);
    ViewHarness h([&app] { return view_settings_panel(app); }, {1200, 1000});
    gui::RecordingRenderer r = h.draw();
    EXPECT_NE(testing::paragraph_with(r, urdu ? "ترتیبات" : "Settings"), nullptr);
    EXPECT_NE(testing::paragraph_with(r, urdu ? "۲۵۰" : "250"), nullptr);
    // Each language is named in its own script, whatever the interface language is.
    EXPECT_NE(testing::paragraph_with(r, "English"), nullptr);
    EXPECT_NE(testing::paragraph_with(r, "اردو"), nullptr);
    const gui::RecordedParagraph* sepia = testing::paragraph_with(r, urdu ? "کاغذی" : "Sepia");
    ASSERT_NE(sepia, nullptr);
    // The press lands on the label's ink, which must belong to the button for the message to be
    // sent.
    h.click(middle_of(*sepia));
    ASSERT_FALSE(h.messages.empty());
    EXPECT_EQ(h.messages.back().tag(), MessageTag::SetAppearance) << urdu;
  }
}

TEST(Chooser, SheetLimitsItsHeightAndDimsTheCorners) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  app.starting_points_open = true;
  app.viewport_height = 300;
  // The window is 44 higher than the viewport, as in the panel heights above.
  ViewHarness h([&app] { return view_start_chooser(app); }, {900, 344});
  gui::RecordingRenderer r = h.draw();
  float tallest = 0;
  // The sheet is recognised by its width of 640; the tallest such quad is the card itself.
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.width == 640) tallest = std::max(tallest, q.bounds.height);
  // 300 - 80 = 220 is below the floor, so the sheet keeps 240 in a low window.
  EXPECT_FLOAT_EQ(tallest, 240) << "max(300 - 80, 240)";
  h.click({5, 5});
  EXPECT_EQ(std::count(h.messages.begin(), h.messages.end(), Message(MessageTag::CloseOverlays)), 1);

  const gui::Size window{900, 600};
  app.viewport_height = 556;
  // An empty space that fills the window gives the undimmed colours to compare with.
  gui::Screenshot bare = testing::render([] { return gui::space(gui::Length::fill(), gui::Length::fill()); }, window);
  gui::Screenshot dimmed = testing::render([&app] { return view_start_chooser(app); }, window);
  // All four corners lie outside the sheet, so a backdrop that leaves out one side is noticed.
  for (gui::Point p : {gui::Point{2, 2}, gui::Point{897, 2}, gui::Point{2, 597}, gui::Point{897, 597}})
    EXPECT_NE(gui::Headless::pixel(bare, p.x, p.y), gui::Headless::pixel(dimmed, p.x, p.y)) << p;
}

TEST(Chooser, InvitationGoesOnceTheGuideWasSeenAndTheButtonLeadsInUrdu) {
  for (bool urdu : {false, true})
    for (bool seen : {false, true}) {
      testing::InterfaceLanguage language(urdu);
      testing::ManualClock clock;
      App app = testing::plain_app(clock);
      app.ui_urdu = urdu;
      app.tutorial_seen = seen;
      app.starting_points_open = true;
      ViewHarness h([&app] { return view_start_chooser(app); }, {900, 1000});
      gui::RecordingRenderer r = h.draw();
      // Only the invitation goes away; the button looked up next must be there in both states.
      EXPECT_EQ(testing::paragraph_with(r, urdu ? "باب بہ باب" : "New to Qirt") != nullptr, !seen) << urdu << seen;
      const gui::RecordedParagraph* learn = testing::paragraph_with(r, urdu ? "Qirt سیکھیں" : "Learn Qirt");
      ASSERT_NE(learn, nullptr);
      if (urdu) {
        // 450 is half of the 900 window.
        EXPECT_LT(learn->ink.x, 450) << "the button leads the footer at the left";
      }
      h.click(middle_of(*learn));
      EXPECT_TRUE(sent(h.messages, MessageTag::ToggleGuide)) << urdu;
    }
}

TEST(FieldRules, AlignByTheTypedTextAndPadRightToLeftPlaceholders) {
  struct Case {
    const char* text;
    bool urdu;
    FieldAlignment expected;
  };
  // The typed letters decide, whatever the interface language; digits alone go left even in Urdu.
  // Text without either, such as "..." or an empty field, follows the interface.
  const Case cases[] = {
      {"Ahmed", true, FieldAlignment::Left},   {"احمد", false, FieldAlignment::Right},
      {"12", true, FieldAlignment::Left},      {"...", true, FieldAlignment::Right},
      {"...", false, FieldAlignment::Left},    {"", true, FieldAlignment::Right},
  };
  for (const Case& c : cases) EXPECT_EQ(field_alignment_for(c.text, c.urdu), c.expected) << c.text << c.urdu;
  // Three thin spaces go before a right-to-left placeholder, while a Latin one is returned
  // unchanged.
  EXPECT_EQ(field_placeholder("احمد"), "\u2009\u2009\u2009احمد");
  EXPECT_EQ(field_placeholder("Ahmed"), "Ahmed");
}

TEST(Rename, OffersOnlyARenameThatChangesSomething) {
  struct Case {
    const char* typed;
    bool allowed;
  };
  // Spaces around the name do not count: " AHMED " is the old name again and "   " is empty, so
  // neither may be confirmed.
  const Case cases[] = {{"SARA", true}, {"", false}, {"   ", false}, {"AHMED", false}, {" AHMED ", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(rename_is_allowed("AHMED", c.typed), c.allowed) << c.typed;
    testing::ManualClock clock;
    App app = testing::plain_app(clock);
    // The name to replace, then what has been typed so far.
    app.rename_box = std::pair{std::string("AHMED"), std::string(c.typed)};
    ViewHarness h([&app] { return view_rename_dialog(app); }, {900, 600});
    gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* button = testing::paragraph_with(r, "Rename");
    // Prefers a text that is the word itself or has it right after one leading character, so that
    // a longer text with the word in it is not pressed by mistake.
    for (const gui::RecordedParagraph& p : r.paragraphs())
      if (p.text == "Rename" || p.text.find("Rename") == 1) button = &p;
    ASSERT_NE(button, nullptr);
    // Pressed in the refused cases too: the dialog must not send the confirmation, even though the
    // button is drawn.
    h.click(middle_of(*button));
    EXPECT_EQ(sent(h.messages, MessageTag::ConfirmRename), c.allowed) << c.typed;
  }
}

TEST(Rename, UrduPutsRenameAtTheLeftOfCancel) {
  testing::InterfaceLanguage language(true);
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  app.ui_urdu = true;
  app.rename_box = std::pair{std::string("احمد"), std::string("سارہ")};
  ViewHarness h([&app] { return view_rename_dialog(app); }, {900, 600});
  gui::RecordingRenderer r = h.draw();
  const gui::RecordedParagraph* rename = nullptr;
  const gui::RecordedParagraph* cancel = testing::paragraph_with(r, "منسوخ");
  // Texts that contain the old name are left out, so only the button can match and not a sentence
  // about احمد.
  for (const gui::RecordedParagraph& p : r.paragraphs())
    if (p.text.find("نام بدلیں") != std::string::npos && p.text.find("احمد") == std::string::npos) rename = &p;
  ASSERT_NE(rename, nullptr);
  ASSERT_NE(cancel, nullptr);
  // The order turns round with the reading direction, so the main button ends up on the left.
  EXPECT_LT(rename->ink.x, cancel->ink.x);
  EXPECT_NE(testing::paragraph_with(r, "احمد کا نام ہر جگہ بدلیں"), nullptr);
}

}  // namespace
}  // namespace qirt::view

namespace qirt::view {
namespace {

// Each overlay open over a script, in both languages and the three looks:
// every text's ink inside its clip; with QIRT_VIEW_PNG set to a folder the
// frames are written there to be looked at.
TEST(OverlayGallery, TextInkStaysInsideItsClip) {
  // Most entries set the flag that opens their overlay, while the toasts go through the calls the
  // app uses. Entries that read ui_urdu need the language set before they run.
  const testing::GalleryOverlay overlays[] = {
      {"settings", [](App& a) { a.settings_open = true, a.settings_tab = 1; }},
      {"chooser", [](App& a) { a.starting_points_open = true; }},
      {"rename", [](App& a) { a.rename_box = std::pair{std::string("AHMED"), std::string("AHMED KHAN")}; }},
      {"script-settings", [](App& a) { a.settings_open = true, a.settings_tab = 0; }},
      {"about", [](App& a) { a.about_open = true; }},
      {"guide", [](App& a) { a.guide_open = true, a.visited_topics = {"flow"}; }},
      {"versions", [](App& a) { a.versions_panel.emplace(); }},
      {"keywords", [](App& a) { a.keywords_open = true, a.keywords_from_settings = true; }},
      {"checks", [](App& a) { a.checks_open = true; }},
      {"episodes", [](App& a) { a.episode_list_open = true; }},
      {"shortcuts", [](App& a) { a.shortcuts_open = true; }},
      {"toast", [](App& a) {
         // A toast that stays and has an action, so both buttons take room beside the text.
         main::show_toast_with_action(a, a.ui_urdu ? "ورژن حذف ہو گیا" : "Version deleted",
                                      toast_action::UndoDeleteVersion{}, true);
       }},
      {"toast-saved", [](App& a) {
         main::show_toast(a, i18n::saved_note(ui::ui_text(a.ui_urdu), a.ui_urdu, "monsoon.qirt"), ToastKind::Success);
       }},
      {"toast-save-failed", [](App& a) {
         // The system's reason is passed in English in either language, so the Urdu frame mixes
         // both directions in one message.
         main::show_toast(a, files::save_failure_text(a.ui_urdu, "No space left on device"), ToastKind::Problem);
       }},
      {"toast-print-failed", [](App& a) {
         // Print as it meets a desktop without a PDF viewer.
         files::inject_default_program([](const std::filesystem::path&) -> Status {
           // Makes Print fail in the same way on every machine, and keeps a real viewer from
           // starting during the tests.
           return make_error("no PDF viewer started");
         });
         (void)main::update(a, MessageTag::Print);
         files::inject_default_program(nullptr);
       }},
  };
  testing::run_overlay_gallery(overlays);
}

}  // namespace
}  // namespace qirt::view
