// The command bar as the window shows it: its field, its rows, its place in
// the overlay stack, and the highlight that stays among the shown rows.

#include <gtest/gtest.h>

#include "app/editing/command_rows.hpp"
#include "app/editing/palette.hpp"
#include "app/state/messages/settings.hpp"
#include "app/state/toast.hpp"
#include "app/shell/update.hpp"
#include "app/view/command_bar.hpp"
#include "app/view/view.hpp"
#include "../editing_fixture.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

// The window for tests that show the whole bar. Its middle, x = 600, is the reference for the
// centring and alignment checks.
constexpr gui::Size window{1200, 800};

// A script with more scene headings than the bar shows.
App crowded_app(const testing::ManualClock& clock) {
  // The headings go straight into the script, without an editing command. Eighty is more than the
  // 60 rows the bar shows, and the test that relies on this checks it first.
  App app = testing::app_with_script(clock);
  for (int i = 0; i < 80; ++i)
    app.editor.script.blocks.push_back(Block::make(BlockKind::SceneHeading, "INT. ROOM " + std::to_string(i)));
  return app;
}

// The rows are buttons, so in a view made of the rows alone this counts them.
std::size_t count_buttons(ViewHarness& h) {
  std::size_t n = 0;
  for (const gui::InspectedWidget& w : h.inspect()) n += w.kind == "Button";
  return n;
}

bool draws(const gui::RecordingRenderer& r, std::string_view text) { return testing::paragraph_with(r, text) != nullptr; }

// Needed for short texts such as a scene number: a search for "1" inside a text would also find
// "p. 1". The result points into the renderer's own list, so r must outlive it.
const gui::RecordedParagraph* exactly(const gui::RecordingRenderer& r, std::string_view text) {
  for (const gui::RecordedParagraph& p : r.paragraphs())
    if (p.text == text) return &p;
  return nullptr;
}

TEST(CommandBarRows, HeadingsOnlyForABlankQueryEachOnceInTheOrderTheyFirstCome) {
  struct Case {
    const char* query;
    bool headings;
  };
  // A query made only of spaces counts as blank and keeps the headings. Any real text drops them,
  // whether it finds scenes or actions.
  const Case cases[] = {{"", true}, {"   ", true}, {"int", false}, {"zoom", false}};
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = testing::app_with_script(clock);
    app.command_query = c.query;
    // The area is very tall so that a heading far down the list would still be drawn and counted.
    ViewHarness h([&] { return palette::command_rows(app); }, {600, 9000});
    const gui::RecordingRenderer r = h.draw();
    std::vector<std::string> headings;
    for (const gui::RecordedParagraph& p : r.paragraphs())
      if (p.text == "Actions" || p.text == "Scenes") headings.push_back(p.text);
    if (!c.headings) {
      EXPECT_TRUE(headings.empty()) << "'" << c.query << "'";
      continue;
    }
    // The blank list runs the actions first; its scenes come after the 60 shown rows.
    EXPECT_EQ(headings, (std::vector<std::string>{"Actions"})) << "'" << c.query << "'";
  }
}

TEST(CommandBarRows, ShortcutCapsScenePagesAndNumbersAndTheEmptyList) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  // A shortcut: "Save" carries S, shown as a key cap after Ctrl.
  app.command_query = "save";
  {
    // The view reads the app by reference, so the query has to be set before the harness draws.
    // The inner block ends this harness before the query changes again.
    ViewHarness h([&] { return palette::command_rows(app); }, {600, 3000});
    EXPECT_TRUE(draws(h.draw(), "Ctrl S"));
  }
  // A scene row: its number in front and its page behind.
  app.command_query = "tea stall";
  {
    ViewHarness h([&] { return palette::command_rows(app); }, {600, 3000});
    const gui::RecordingRenderer r = h.draw();
    // The query is lowercase and the heading is in capitals, so matching ignores case.
    const gui::RecordedParagraph* heading = testing::paragraph_with(r, "TEA STALL");
    const gui::RecordedParagraph* number = exactly(r, "1");
    const gui::RecordedParagraph* page = exactly(r, "p. 1");
    ASSERT_TRUE(heading && number && page);
    // The number must lie to the left of the heading and the page to its right.
    EXPECT_LT(number->ink.x, heading->ink.x);
    EXPECT_GT(page->ink.x, heading->ink.right());
  }
  app.command_query = "qqqqqzzzz";
  ViewHarness h([&] { return palette::command_rows(app); }, {600, 3000});
  EXPECT_TRUE(draws(h.draw(), "Nothing matches. Try a scene heading or “export”."));
  // The message is plain text, not a row, so there is nothing to press.
  EXPECT_EQ(count_buttons(h), 0u);
}

TEST(CommandBarRows, ARowPressSendsItsPositionAndTheHighlightFillsOnlyItsRow) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.command_query = "zoom";
  app.command_selection = 1;
  ViewHarness h([&] { return palette::command_rows(app); }, {500, 400});
  // From the top: 8 of padding, the first row, a gap of 2, then half of the second row.
  h.click({100, 8 + palette::row_height + 2 + palette::row_height / 2});  // the second row
  ASSERT_EQ(h.messages.size(), 1u);
  // The message carries the row's position in the shown list, counted from 0, not an id of the
  // command.
  EXPECT_EQ(h.messages[0], Message(msg::RunCommandRow{1}));
}

TEST(CommandBarArms, TheHighlightWrapsAndEnterRunsOnlyAmongTheShownRows) {
  testing::ManualClock clock;
  App app = crowded_app(clock);
  // An empty string means the bar is open with nothing typed. A closed bar has no value at all,
  // which is what the checks on has_value below tell apart.
  app.command_query = "";
  app.command_selection = 0;
  // There must be more matches than shown rows. Otherwise wrapping within all matches and wrapping
  // within the shown ones would give the same answer.
  ASSERT_GT(palette::matching_commands(app).order.size(), palette::max_shown_commands);
  (void)main::update(app, msg::MoveCommandSelection{-1});
  // From 0, one step up lands on 60 - 1 = 59, although the list has more matches after it.
  EXPECT_EQ(app.command_selection, 59u) << "up from the first row goes to the last shown row";
  (void)main::update(app, msg::MoveCommandSelection{1});
  EXPECT_EQ(app.command_selection, 0u);
  // A row past the shown ones runs nothing and leaves the bar open.
  (void)main::update(app, msg::RunCommandRow{60});
  // Row 60 is a real match, but nobody can see it, so asking for it must change nothing.
  EXPECT_TRUE(app.command_query.has_value());
  // A run message without a number takes the highlighted row, so the highlight is put on the last
  // one that may run.
  app.command_selection = 59;
  (void)main::update(app, msg::RunCommandRow{std::nullopt});
  EXPECT_FALSE(app.command_query.has_value()) << "the last shown row runs";
}

TEST(CommandBar, HeaderMirrorsInUrduAndTheSheetStands96BelowTheTop) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ManualClock clock;
    App app = testing::app_with_script(clock);
    app.ui_urdu = urdu;
    app.command_query = "";
    ViewHarness h([&] { return view_command_bar(app); }, window);
    const gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* esc = testing::paragraph_with(r, "Esc");
    ASSERT_NE(esc, nullptr);
    ASSERT_FALSE(r.svgs().empty());
    // Taking the first svg relies on the header being drawn before any icon of the rows.
    const gui::Rectangle glass = r.svgs().front().bounds;  // the search icon comes first
    EXPECT_EQ(esc->ink.x < glass.x, urdu) << "Esc leads in Urdu, the glass in English";
    EXPECT_NEAR(glass.y, command_bar_top + 6, 16);
    const gui::RecordedParagraph* placeholder = testing::paragraph_with(r, urdu ? "کمانڈ" : "Type a command");
    ASSERT_NE(placeholder, nullptr);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with the three thin spaces.
    EXPECT_EQ(placeholder->text.rfind("\u2009\u2009\u2009", 0) == 0, urdu) << "thin spaces before an Urdu placeholder";
    // The sheet is recognised by its exact width, so another quad of that width drawn earlier
    // would be taken for it.
    const auto sheet = std::find_if(r.quads().begin(), r.quads().end(),
                                    [](const gui::RecordedQuad& q) { return q.bounds.width == command_bar_width; });
    ASSERT_NE(sheet, r.quads().end());
    EXPECT_EQ(sheet->bounds.y, command_bar_top);
    EXPECT_NEAR(sheet->bounds.center().x, window.width / 2, 0.5f);
    // The sheet may be shorter than its limit when there are few rows, but it may not be taller.
    EXPECT_LE(sheet->bounds.bottom(), command_bar_top + command_bar_max_height + 0.5f) << "height limit";
  }
}

TEST(CommandBar, TheFieldAlignsByWhatWasTyped) {
  struct Case {
    bool urdu;
    const char* query;
    bool right;
  };
  // Digits stay on the left even in Urdu. Punctuation alone has no direction and follows the
  // interface language. Letters follow their own script, so Urdu text goes right in an English
  // interface and "save" goes left in an Urdu one.
  const Case cases[] = {
      {true, "12", false},   {true, "?!", true},   {false, "?!", false},
      {false, "منظر", true}, {true, "save", false},
  };
  const float middle = window.width / 2;
  for (const Case& c : cases) {
    testing::InterfaceLanguage language(c.urdu);
    testing::ManualClock clock;
    App app = testing::app_with_script(clock);
    app.ui_urdu = c.urdu;
    app.command_query = c.query;
    ViewHarness h([&] { return view_command_bar(app); }, window);
    const gui::RecordedParagraph* typed = testing::paragraph_with(h.draw(), c.query);
    ASSERT_NE(typed, nullptr) << c.query;
    EXPECT_EQ(typed->ink.x > middle, c.right) << c.query << " urdu " << c.urdu;
  }
}

TEST(CommandBar, StacksAboveTheSettingsPanel) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.settings_open = true;
  app.command_query = "zoom";
  // The whole window is built here, not the bar alone, because the order of the overlays is
  // decided there.
  ViewHarness h([&] { return view::view(app); }, window);
  // A row of the bar where it lies over the settings panel (x 768 and on).
  const float first_row = command_bar_top + 6 + 41 + 1 + 8 + palette::row_height / 2;
  // The sum steps down from the top of the bar past its padding, the field, the line under it and
  // the list's padding, then to the middle of the first row.
  h.click({850, first_row});
  ASSERT_EQ(h.messages.size(), 1u);
  // A message from the bar, and no other, shows that the press did not reach the settings panel
  // underneath.
  EXPECT_EQ(h.messages[0], Message(msg::RunCommandRow{0}));
}

TEST(CommandBar, TheFieldKeepsFocusAndCaretWhileAToastComesAndGoes) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.command_query = "abc";
  ViewHarness h([&] { return view::view(app); }, window);
  // The click gives the field the keyboard. Without it the keys below would have nowhere to go.
  h.click({600, command_bar_top + 26});  // on the field, past its text: the caret at the end
  // The caret moves from after the c to before it. At the end of the text, a lost caret could look
  // the same as a kept one.
  h.send(gui::KeyPressed{gui::Key::named(gui::NamedKey::ArrowLeft), std::nullopt, {}, std::nullopt, false});
  main::show_toast(app, "Saved", ToastKind::Success);
  // The app is changed directly and not through a message, so the view has to be rebuilt by hand,
  // once with the toast and once without. The field must keep its state through both changes of
  // the widget tree.
  h.rebuild();
  app.toast.reset();
  h.rebuild();
  h.messages.clear();
  h.send(gui::KeyPressed{gui::Key::character("x"), 'x', {}, "x", false});
  ASSERT_FALSE(h.messages.empty()) << "the field lost the keyboard";
  // A caret that had been reset to the end would give "abcx", and one reset to the start "xabc".
  EXPECT_EQ(h.messages.back(), Message(msg::CommandQueryChanged{"abxc"})) << "the caret stayed before the c";
}

}  // namespace
}  // namespace qirt::view
