/*
 * Checks the rows, pickers, segments and switches of the settings, one widget at a time. Each test
 * gives ViewHarness a function that builds the widget, reads sizes and places from the layout or
 * the recorded drawing, and in many cases clicks a point to see which message comes out. Where
 * both reading directions are tried, x positions are mirrored across the harness width, which is
 * 600 unless a test gives its own size. Messages pile up in the harness, so a test that clicks one
 * harness repeatedly has to clear them in between.
 */
#include <gtest/gtest.h>

#include "app/state/messages/appearance.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/settings.hpp"
#include "app/state/messages/title_versions.hpp"
#include "app/ui/pickers.hpp"
#include "app/ui/script_text.hpp"
#include "app/view/segments.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/switches.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/space.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

TEST(SettingRow, HeightAndSidesFollowTheInterface) {
  for (bool rtl : {false, true}) {
    ViewHarness h([rtl] { return setting_row(rtl, rtl ? "انداز" : "Appearance", gui::fixed_space(60, 20)); });
    EXPECT_FLOAT_EQ(h.layout().size.height, rtl ? 44 : 40);
    EXPECT_FLOAT_EQ(h.layout().size.width, 600);
    gui::RecordingRenderer r = h.draw();
    // The fixed space on the other side draws no text, so the label is the only paragraph and
    // index 0 is sure to be it.
    ASSERT_EQ(r.paragraphs().size(), 1u);
    const gui::RecordedParagraph& label = r.paragraphs()[0];
    if (rtl) EXPECT_GT(label.ink.right(), 590);
    else EXPECT_LT(label.ink.x, 10);
    EXPECT_EQ(label.font.family, rtl ? "Noto Sans Arabic" : "Figtree");
  }
  // An Urdu label keeps its face under the English interface.
  ViewHarness h([] { return setting_row(false, "انداز", gui::fixed_space(60, 20)); });
  EXPECT_EQ(h.draw().paragraphs()[0].font.family, "Noto Sans Arabic");
}

TEST(SettingRow, PickerKeepsItsWidthWhenTheChoiceMovesAndMirrors) {
  const ui::BytePicks options{{0, "Auto"}, {1, "Light"}, {2, "Dark"}, {3, "Sepia"}};
  // A negative width means not measured yet. The first choice sets it and all the later ones must
  // match.
  float width = -1;
  // 9 is not among the options, so it stands for a stored value that matches no segment. The
  // picker must still lay out at the same width.
  for (int current : {0, 1, 2, 3, 9}) {
    ViewHarness h([&] { return ui::appearance_picker(false, options, static_cast<std::uint8_t>(current)); });
    if (width < 0) width = h.layout().size.width;
    EXPECT_FLOAT_EQ(h.layout().size.width, width) << current;
  }
  // Urdu: the first option at the right; pressing the chosen one sends it again.
  ViewHarness h([&] { return ui::appearance_picker(true, options, 1); });
  gui::RecordingRenderer r = h.draw();
  const gui::RecordedParagraph *first = r.paragraph("Auto"), *last = r.paragraph("Sepia"), *chosen = nullptr;
  // The alpha test passes over a "Light" drawn fully transparent, so the click below lands on
  // visible text. If several match, the last is kept.
  for (const gui::RecordedParagraph& p : r.paragraphs())
    if (p.text == "Light" && p.color.a > 0) chosen = &p;
  ASSERT_TRUE(first && last && chosen);
  EXPECT_GT(first->origin.x, last->origin.x);
  h.click(chosen->ink.center());
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::SetAppearance{1}));
}

TEST(Segments, FillTheWidthEquallyAndSendTheirValue) {
  const ByteOptions options{{0, "This script"}, {1, "Preferences, all of them"}};
  for (bool rtl : {false, true}) {
    ViewHarness h([&] { return settings_scope_segments(rtl, options, 0); }, {400, 100});
    EXPECT_FLOAT_EQ(h.layout().size.width, 400);
    gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* first = r.paragraph("This script");
    ASSERT_TRUE(first);
    // Two equal segments in 400 are 200 wide each, so the first label starts past 200 only when
    // the order is mirrored.
    EXPECT_EQ(rtl, first->origin.x > 200);
    h.click({rtl ? 100.0f : 300.0f, 15});  // the second segment
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0], Message(msg::SetSettingsTab{1}));
  }
  // In 260 the second segment starts at 130, so a press at 200 hits it. It is already the chosen
  // one and still sends its message, with the byte 1 turned into true.
  ViewHarness board([&] { return episode_scope_segments(false, options, 1); }, {260, 40});
  board.click({200, 15});
  ASSERT_EQ(board.messages.size(), 1u);
  EXPECT_EQ(board.messages[0], Message(msg::SetBoardScope{true}));
}

TEST(Switches, FlipSendsTheNewStateOrTheToggle) {
  // The first two switches send the state they turn to, the opposite of the one they were built
  // with. The other two send a bare toggle that carries no state.
  struct Case { gui::Element (*make)(bool); bool on; Message sent; } cases[] = {
      {toggle_dark_page, false, Message(msg::SetDarkPage{true})},
      {toggle_contrast, true, Message(msg::SetHighContrast{false})},
      {toggle_typewriter, true, Message(MessageTag::ToggleTypewriter)},
      {toggle_phonetic_keyboard, false, Message(MessageTag::TogglePhoneticKeyboard)}};
  for (const Case& c : cases) {
    ViewHarness h([&] { return c.make(c.on); });
    EXPECT_FLOAT_EQ(h.layout().size.height, 18);
    // The switch is 18 high, so 9 is its middle line.
    h.click({9, 9});
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0], c.sent);
  }
}

TEST(SettingsGroup, RulesOnlyBetweenRows) {
  for (int n : {1, 3}) {
    ViewHarness h([n] {
      std::vector<gui::Element> rows;
      for (int i = 0; i < n; ++i) rows.push_back(setting_row(false, "Row", gui::fixed_space(10, 10)));
      return settings_group(false, "Look", std::move(rows));
    });
    int rules = 0;
    const gui::RecordingRenderer r = h.draw();
    // A rule is recognised by its height of 1. The comparison adds 0 or 1, so three rows must come
    // to 2 and a single row to 0.
    for (const gui::RecordedQuad& q : r.quads()) rules += q.bounds.height == 1;
    EXPECT_EQ(rules, n - 1);
  }
}

TEST(LinkRow, ChevronTowardsTheTrailingEdgeAndValueOptional) {
  for (bool rtl : {false, true}) {
    ViewHarness h([rtl] { return settings_link_row(rtl, "Title page", std::nullopt, Message(MessageTag::EditTitlePage)); });
    gui::RecordingRenderer r = h.draw();
    ASSERT_EQ(r.paragraphs().size(), 1u);
    ASSERT_EQ(r.svgs().size(), 1u);
    EXPECT_EQ(rtl, r.svgs()[0].bounds.x < r.paragraphs()[0].origin.x);
    // This is the middle of the 600 wide row, so the row itself has to take the press, not just
    // its label or chevron.
    h.click({300, 20});
    EXPECT_EQ(h.messages, std::vector<Message>{Message(MessageTag::EditTitlePage)});
  }
  // A value adds a second paragraph beside the label; without one the row draws the label alone.
  ViewHarness valued([] { return settings_link_row(false, "Keywords", "Own words", Message(MessageTag::EditTitlePage)); });
  EXPECT_EQ(valued.draw().paragraphs().size(), 2u);
}

TEST(InsetBlock, PanelAtTheTrailingEdgeOrBesideTheLeadingInset) {
  // Without a leading inset the panel, 100 wide, keeps 12 from the trailing edge: x is 600 - 12 -
  // 100 = 488, or 12 when mirrored. With an inset of 250 it starts there, and mirrored 600 - 250 -
  // 100 is 250 as well.
  struct Case { bool rtl; std::optional<float> leading; float x; } cases[] = {
      {false, std::nullopt, 600 - 12 - 100}, {true, std::nullopt, 12}, {false, 250, 250}, {true, 250, 600 - 250 - 100}};
  for (const Case& c : cases) {
    ViewHarness h([&] { return inset_block(c.rtl, c.leading, 52, gui::fixed_space(100, 50)); });
    const gui::Node& panel = h.layout().children.at(0);
    EXPECT_FLOAT_EQ(panel.position.x, c.x) << c.rtl;
    EXPECT_FLOAT_EQ(panel.position.y, 52);
  }
}

TEST(TitleFieldRows, ShownWhenPresentAndNotHiddenIgnoringCase) {
  TitlePage page;
  // The lower case key must still match the label "Title". The last member is the hidden flag: it
  // is false here and true for the author, which is present but counts as not shown. The other
  // five labels have no field at all.
  page.fields.push_back(TitleField{"title", "Sar", {}, std::nullopt, std::nullopt, false});
  page.fields.push_back(TitleField{"Author", "A", {}, std::nullopt, std::nullopt, true});
  const std::vector<std::string> labels{"Title", "Credit", "Author", "Based on", "Episode title", "Draft", "Contact"};
  ViewHarness h([&]() -> gui::Element { return gui::column(title_field_rows(labels, 0, page, false)).width(gui::Length::fill()); });
  // Flip each: the message says the kind and the state it turns to.
  const bool shown[] = {true, false, false, false, false, false, false};
  for (std::uint8_t i = 0; i < 7; ++i) {
    h.messages.clear();
    // Rows are 40 high, so row i has its middle at 40 * i + 20, which is 100 for the author at
    // index 2. The x of 590 is near the trailing end of the row.
    h.click({590, 40.0f * i + 20});
    ASSERT_EQ(h.messages.size(), 1u) << int(i);
    // The message carries the label's index and the opposite of the present state: 0 for the
    // title, which is shown, and 1 for each of the rest.
    EXPECT_EQ(h.messages[0], Message(msg::GoToTitleField{i, static_cast<std::uint8_t>(!shown[i])})) << int(i);
  }
}

}  // namespace
}  // namespace qirt::view
