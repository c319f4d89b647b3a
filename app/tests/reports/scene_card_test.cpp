// The serial board's scene card and its alignment helper.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/state/messages/screens.hpp"
#include "app/tests/view/view_harness.hpp"
#include "app/view/icons.hpp"
#include "app/view/scene_card.hpp"
#include "qirt/core/text.hpp"

namespace qirt::view {
namespace {

using testing::InterfaceLanguage;
using testing::ViewHarness;

// The space goes before every word but the first, so the result has no space at either end and
// zero times gives an empty string.
std::string repeated(std::string_view word, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += (i ? " " : "") + std::string(word);
  return out;
}

Block heading(std::string text) {
  Block b{BlockKind::SceneHeading, std::move(text)};
  return b;
}

TEST(SceneCard, HeadingLineFallsBackToTheCentredLineThenAText) {
  struct Case { Block heading; std::optional<std::string> centred; const char* shown; std::size_t colour; } cases[] = {
      {heading("int. kitchen - night"), std::nullopt, "INT. KITCHEN - NIGHT", 8},
      {heading("   "), std::string("ACT ONE"), "ACT ONE", 10},
      {heading("   "), std::nullopt, "Scene without a heading", 10},
  };
  for (const Case& c : cases) {
    ViewHarness h([&] { return scene_list_item(false, "3", c.heading, c.centred, stats::SceneCard{}, UrduFace::Gulzar, 240,
                                               false, Message(msg::GoToEpisodeScene{1, 2})); });
    const gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* p = testing::paragraph_with(r, c.shown);
    ASSERT_TRUE(p) << c.shown;
    bool coloured = false;
    // The colour may sit on a span or on the paragraph as a whole, and either one is accepted.
    for (const gui::Span& s : p->spans) coloured = coloured || (s.color && *s.color == palette_colour(c.colour));
    EXPECT_TRUE(coloured || p->color == palette_colour(c.colour)) << c.shown;
    // A press in the middle of the 240 px card, away from the heading, must send the given message
    // once and nothing else.
    h.click({120, 75});
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0], Message(msg::GoToEpisodeScene{1, 2}));
  }
}

TEST(SceneCard, UrduHeadingSitsRightAndNamesJoinByTheFirstScript) {
  stats::SceneCard card;
  // The first name is in Urdu, so the Arabic comma U+060C joins the list although the second name
  // is in Latin letters.
  card.characters = {"زارا", "AHMED"};
  card.synopsis = "Tea is poured.";
  Block h1 = heading("اندر۔ باورچی خانہ - رات");
  h1.bookmark = true;
  ViewHarness h([&] { return scene_list_item(false, "12", h1, std::nullopt, card, UrduFace::Gulzar, 240, true,
                                             Message(MessageTag::CloseOverlays)); });
  const gui::RecordingRenderer r = h.draw();
  const gui::RecordedParagraph* title = testing::paragraph_with(r, "باورچی");
  const gui::RecordedParagraph* pill = testing::paragraph_with(r, "12");
  ASSERT_TRUE(title && pill);
  // The card is 240 wide; less 12 and 4 at the edge, the ink should end near 224. The side follows
  // the heading's script and not the interface language, which is English here.
  EXPECT_NEAR(title->ink.right(), 240 - 12 - 4, 5.0f) << "an Urdu heading at the right in an English interface";
  EXPECT_LT(pill->origin.x, 60) << "the pill stays at the left";
  EXPECT_TRUE(testing::paragraph_with(r, "زارا\u060C AHMED"));
  EXPECT_TRUE(testing::paragraph_with(r, "Tea is poured."));
  // The bookmark set above is the only reason for an SVG on this card, so another icon would
  // change the count.
  EXPECT_EQ(r.svgs().size(), 1u) << "the bookmark ribbon";
  // Selected: the accent border 1.5 wide.
  bool accent_border = false;
  for (const gui::RecordedQuad& q : r.quads())
    accent_border = accent_border || (q.border.width == 1.5f && q.border.color == palette_colour(11));
  EXPECT_TRUE(accent_border);
  if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
    testing::render([&] { return scene_list_item(false, "12", h1, std::nullopt, card, UrduFace::Gulzar, 240, true,
                                                 Message(MessageTag::CloseOverlays)); },
                    {260, 170}, std::filesystem::path(dir) / "scene-card.png");
}

TEST(SceneCard, NoteWinsOverTheFirstActionLine) {
  stats::SceneCard card;
  card.synopsis = "The first action.";
  Block h1 = heading("INT. ROOM - DAY");
  // Sixty words of four letters with 59 spaces make 299 characters, more than the card shows, so
  // the text must end in an ellipsis. The note also has to displace the synopsis, not join it.
  h1.note = "  " + repeated("note", 60) + "  ";
  ViewHarness h([&] { return scene_list_item(false, "1", h1, std::nullopt, card, UrduFace::Gulzar, 240, false,
                                             Message(MessageTag::CloseOverlays)); });
  const gui::RecordingRenderer r = h.draw();
  EXPECT_FALSE(testing::paragraph_with(r, "The first action."));
  const gui::RecordedParagraph* note = testing::paragraph_with(r, "note note");
  ASSERT_TRUE(note);
  EXPECT_NE(note->text.find("…"), std::string::npos);
}

}  // namespace
}  // namespace qirt::view
