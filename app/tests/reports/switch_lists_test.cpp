// The alternates panel's cards and the episode list's rows.

#include <gtest/gtest.h>

#include "app/files/serial_summary.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/episodes.hpp"
#include "app/tests/view/view_harness.hpp"
#include "app/view/icons.hpp"
#include "app/view/alternates_panel.hpp"
#include "app/view/switch_lists.hpp"
#include "../support/fixture.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt::view {
namespace {

using testing::InterfaceLanguage;
using testing::ViewHarness;

// Draws the alternates cards and the episode rows, finds their texts in the recorded drawing, and
// clicks at the places found to see which messages come back. This helper puts loose elements into
// one column of fixed width, so a harness can show a list without the panel that normally holds
// it. The harness builders capture the test's data by reference, so that data has to outlive the
// harness.
gui::Element stacked(std::vector<gui::Element> elements) {
  gui::Flex column(gui::Axis::Vertical, std::move(elements));
  column.spacing(8).width(gui::Length::fixed(360));
  return column;
}

// The panel's cards: the wording in use stands apart (accent border, text in
// the text colour, the "In use" pill, no buttons) and does nothing when
// pressed; the others show a hand and are kept with one press.
TEST(AlternateCards, TheWordingInUseStandsApartAndTheOthersOfferThemselves) {
  // Index 0 is passed as the wording in use, so the second wording is the one on offer.
  const std::vector<Alternate> wordings = {{"I will come.", {}}, {"I'll be there.", {}}};
  ViewHarness h([&] { return stacked(alternate_cards(false, 7, wordings, 0, 300)); }, {400, 300});
  const gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(testing::paragraph_with(r, "In use"));
  EXPECT_TRUE(testing::paragraph_with(r, "Use this"));
  const gui::RecordedParagraph* in_use = testing::paragraph_with(r, "I will come.");
  const gui::RecordedParagraph* other = testing::paragraph_with(r, "I'll be there.");
  // Both pointers are dereferenced from here on, for colours and for the places to click.
  ASSERT_TRUE(in_use && other);
  EXPECT_TRUE(testing::same_colour(in_use->color, palette_colour(8)));
  EXPECT_TRUE(testing::same_colour(other->color, palette_colour(9)));
  // The card borders: the accent around the wording in use, the plain border around the other.
  std::vector<gui::Color> borders;
  // The column is 360 wide, so a bordered quad wider than 300 is taken to be a card. Narrower
  // pieces such as the pill and the button are left out.
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.width > 300 && q.border.width > 0) borders.push_back(q.border.color);
  ASSERT_EQ(borders.size(), 2u);
  EXPECT_TRUE(testing::same_colour(borders[0], palette_colour(11)));
  EXPECT_FALSE(testing::same_colour(borders[1], palette_colour(11)));
  // Four units in from the text's origin lands inside the card, whatever its exact padding.
  EXPECT_NE(h.interaction_at({in_use->origin.x + 4, in_use->origin.y + 4}), gui::Interaction::Pointer);
  EXPECT_EQ(h.interaction_at({other->origin.x + 4, other->origin.y + 4}), gui::Interaction::Pointer);
  h.click({in_use->origin.x + 4, in_use->origin.y + 4});
  EXPECT_TRUE(h.messages.empty()) << "the wording in use does nothing";
  h.click({other->origin.x + 4, other->origin.y + 4});
  ASSERT_EQ(h.messages.size(), 1u);
  // The 7 given to alternate_cards comes back with the index of the pressed wording, 1 for the
  // second card.
  EXPECT_EQ(h.messages[0], Message(msg::UseAlternate{7, 1}));
  InterfaceLanguage language(true);
  // Now index 1 is in use, so the first card carries the button, and its number and button can be
  // compared within one card.
  ViewHarness urdu([&] { return stacked(alternate_cards(true, 7, wordings, 1, 300)); }, {400, 300});
  const gui::RecordingRenderer u = urdu.draw();
  const gui::RecordedParagraph* one = testing::paragraph_with(u, "۱");
  const gui::RecordedParagraph* keep = testing::paragraph_with(u, "یہ استعمال کریں");
  ASSERT_TRUE(one && keep);
  EXPECT_GT(one->origin.x, keep->origin.x) << "the number at the right";
  EXPECT_TRUE(testing::paragraph_with(u, "زیرِ استعمال"));
}

// The window's panel draws these cards: a long wording wraps inside its card.
TEST(AlternateCards, ThePanelShowsTheCardsAndWrapsALongWording) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  const std::string long_line = "Just one more cup, and then we close the stall and walk home along the canal road.";
  // One alternate beside the block's own text: the panel marks the block's text as in use and
  // offers the long line.
  app.editor.script.blocks[3].alternates = {{long_line, {}}};
  app.alternates_block = 3;
  ViewHarness h([&] { return view_alternates_panel(app); }, {1200, 800});
  const gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(testing::paragraph_with(r, "In use"));
  // Looks for the last words of the line, so a wording cut short would not be found.
  const gui::RecordedParagraph* wrapped = testing::paragraph_with(r, "canal road.");
  ASSERT_TRUE(wrapped);
  // The text must end within its clip, with half a unit allowed for rounding.
  EXPECT_LE(wrapped->ink.right(), wrapped->clip.right() + 0.5f);
  EXPECT_GT(wrapped->ink.height, 20) << "on more than one line";
  EXPECT_EQ(h.interaction_at({wrapped->ink.x + 4, wrapped->ink.y + 4}), gui::Interaction::Pointer);
}

// The rows the episode list shows, from the serial's summaries of its episodes.
TEST(EpisodeRows, DetailsAndPresses) {
  Script house;
  // Words are split at spaces, so the lone dash counts: four in the heading and two in the action
  // make the 6 expected below.
  house.blocks = {Block{BlockKind::SceneHeading, "INT. House - DAY"}, Block{BlockKind::Action, "Two words"}};
  Script plain;
  // Without a scene heading the row falls back on the action's text, trimmed and in capitals. The
  // outer spaces add nothing to its 3 words.
  plain.blocks = {Block{BlockKind::Action, "  the morning after "}};
  Script empty;
  const Vocabulary vocabulary;
  // The third field is the position plus one, so it never equals the position, and a row that sent
  // the wrong one of the two would be noticed.
  auto row = [](const Script& script, std::uint64_t position, bool open) {
    return serial::EpisodeRow{std::make_shared<const serial::EpisodeSummary>(serial::summarize_episode(script)),
                              position, static_cast<std::int64_t>(position + 1), open};
  };
  struct Case { const Script* script; bool urdu; const char* detail; } cases[] = {
      {&house, false, "HOUSE  ·  6 words"},
      {&plain, false, "THE MORNING AFTER  ·  3 words"},
      {&empty, false, "Not written yet"},
      {&empty, true, "ابھی لکھی نہیں گئی"},
      {&house, true, "HOUSE، ۶ الفاظ"},
  };
  for (const Case& c : cases) {
    ViewHarness h([&] { return stacked(episode_rows(c.urdu, {row(*c.script, 0, false)}, vocabulary)); }, {400, 200});
    const gui::RecordingRenderer drawn = h.draw();
    EXPECT_TRUE(testing::paragraph_with(drawn, c.detail)) << c.detail;
  }
  // The first row is the open episode, the second is written but empty, and the third has no
  // summary at all and must still be drawn.
  const std::vector<serial::EpisodeRow> rows = {row(house, 0, true), row(empty, 1, false),
                                                serial::EpisodeRow{nullptr, 2, 3, false}};
  ViewHarness h([&] { return stacked(episode_rows(false, rows, vocabulary)); }, {400, 300});
  const gui::RecordingRenderer r = h.draw();
  const gui::RecordedParagraph* first = testing::paragraph_with(r, "Episode 1");
  const gui::RecordedParagraph* second = testing::paragraph_with(r, "Episode 2");
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(testing::paragraph_with(r, "Episode 3")) << "a row without a summary yet";
  h.click({first->origin.x + 4, first->origin.y + 4});
  h.click({second->origin.x + 4, second->origin.y + 4});
  // The messages arrive in the order of the clicks, so each index below belongs to one row.
  ASSERT_EQ(h.messages.size(), 2u);
  EXPECT_EQ(h.messages[0], Message(MessageTag::CloseOverlays)) << "the open episode's row closes the panel";
  // The second row has position 1 and third field 2, so the message carries the position.
  EXPECT_EQ(h.messages[1], Message(msg::SwitchEpisode{1}));
}

}  // namespace
}  // namespace qirt::view
