/*
 * Checks the rules behind the read-through card and then the card itself before reading starts.
 * The first tests call the speed, cast and remedy functions with plain values; the rest draw the
 * panel of a PanelState and compare its texts, positions, colours and the messages its buttons
 * send. Most of these start with prepare, which puts a session for a given block into the app, and
 * then change voices, plan or language before a new harness draws. Buttons without text are
 * reached by an offset from a label beside them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/readthrough/panel.hpp"
#include "app/readthrough/panel_bodies.hpp"
#include "app/state/messages/read_playback.hpp"
#include "app/state/messages/read_voices.hpp"
#include "app/ui/theme.hpp"
#include "panel_support.hpp"

namespace qirt {
namespace {

using testing::centre_of;
using testing::paragraph_with;

// The steps are 0.75, 1, 1.25, 1.5 and 2. A speed moves to the next step above it, even when it
// lies between two: 1.1 goes to 1.25 and 1.98 to 2. From the last step it wraps round to 0.75.
TEST(ReadThroughPanel, TheSpeedButtonGoesRoundItsSteps) {
  struct Case { float speed, next; } cases[] = {{0.75f, 1.0f}, {1.0f, 1.25f}, {1.25f, 1.5f}, {1.5f, 2.0f},
                                                {2.0f, 0.75f}, {1.1f, 1.25f}, {0.5f, 0.75f}, {1.98f, 2.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(readthrough::next_speed_step(c.speed), c.next) << c.speed;
}

// The narrator is the empty entry and comes first even when every line has a speaker. Speakers
// follow in the order they first speak, each once, so AHMED's second line adds nothing.
TEST(ReadThroughPanel, TheCastListStartsWithTheNarratorAndKeepsSeven) {
  ReadingSession two;
  two.lines = {{"One more cup.", "AHMED", 3, false}, {"Always.", "ZARA", 5, false}, {"Again.", "AHMED", 7, false}};
  two.scene_end = 3;
  EXPECT_EQ(readthrough::cast_list(two),
            (std::vector<std::optional<std::string>>{std::nullopt, "AHMED", "ZARA"}));

  ReadingSession many;
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"}) many.lines.push_back({"Hi.", name, 1, false});
  many.lines.push_back({"Outside the scene.", "Z", 9, false});
  many.scene_end = 8;
  const auto cast = readthrough::cast_list(many);
  // Seven entries are the narrator and six speakers, so of the eight names the list ends with F,
  // and G and H are left out.
  ASSERT_EQ(cast.size(), 7u);
  EXPECT_EQ(cast[0], std::nullopt);
  EXPECT_EQ(cast[6], "F");

  ReadingSession no_scene_end;  // a scene end of 0 still looks at the first line
  no_scene_end.lines = {{"Hi.", "A", 1, false}};
  EXPECT_EQ(readthrough::cast_list(no_scene_end).size(), 2u);
}

// The lists are compared as vectors, so the order of the buttons counts as well as which ones
// there are. Trying again comes first for each kind.
TEST(ReadThroughPanel, EachFailureOffersItsRemedies) {
  using K = ElevenError::Kind;
  using R = readthrough::Remedy;
  struct Case { K kind; std::vector<R> inside; } cases[] = {
      {K::BadKey, {R::TryAgain, R::Settings}},
      {K::Forbidden, {R::TryAgain, R::ChangeVoice, R::Settings}},
      {K::QuotaUsedUp, {R::TryAgain, R::ChangeVoice, R::Plans}},
      {K::Busy, {R::TryAgain, R::ChangeVoice}},
      {K::NoConnection, {R::TryAgain}},
      {K::PaidPlanRequired, {R::TryAgain, R::ChangeVoice, R::Plans}},
      {K::Other, {R::TryAgain, R::ChangeVoice}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readthrough::failed_remedies(c.kind, true), c.inside) << c.kind;
    // With false as the second argument the same list is expected without the voice change. For
    // BadKey and NoConnection, which never had it, the erase does nothing and both lists are
    // equal.
    std::vector<R> outside = c.inside;
    std::erase(outside, R::ChangeVoice);
    EXPECT_EQ(readthrough::failed_remedies(c.kind, false), outside) << c.kind;
  }
}

// A voice sample is a session too, but its line belongs to no block of the script, and it must not
// bring up the card. A session without lines does bring it up.
TEST(ReadThroughPanel, NoCardWithoutASessionOrForAVoiceSample) {
  testing::PanelState s;
  EXPECT_FALSE(readthrough::panel_view(s.app));
  ReadingSession sample;
  sample.lines = {{"A sample.", std::nullopt, std::nullopt, false}};
  s.app.readthrough.session = sample;
  EXPECT_FALSE(readthrough::panel_view(s.app));
  s.app.readthrough.session = ReadingSession{};  // no lines at all: the card says so
  EXPECT_TRUE(readthrough::panel_view(s.app));
}

// The plan and the voices are loaded here, so it is the empty session alone that hides the voice
// chips, the start button and the characters left.
TEST(ReadThroughPanel, ReadyWithNothingToReadShowsOnlyTheHeaderAndTheSentence) {
  testing::PanelState s;
  s.app.readthrough.session = ReadingSession{};
  testing::ViewHarness h(s.panel(), {900, 700});
  gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(paragraph_with(r, "Nothing to read from here."));
  EXPECT_TRUE(paragraph_with(r, "Read aloud"));
  EXPECT_FALSE(paragraph_with(r, "Voices"));
  EXPECT_FALSE(paragraph_with(r, "Read the scene"));
  EXPECT_FALSE(paragraph_with(r, "characters left"));
}

// Draws the ready card once and checks it from top to bottom, then presses three of its controls
// at the positions of that one drawing.
TEST(ReadThroughPanel, ReadyAtTheFirstSceneSteersAndStarts) {
  testing::PanelState s;
  const ReadingSession& session = s.prepare(0);
  // Without lines after the first scene, reading the scene and reading to the end would be the
  // same thing, and the second button could not be expected.
  ASSERT_GT(session.lines.size(), session.scene_end);
  testing::ViewHarness h(s.panel(), {900, 700});
  gui::RecordingRenderer r = h.draw();

  EXPECT_TRUE(paragraph_with(r, "1 of 3"));
  EXPECT_TRUE(paragraph_with(r, "1 · \u2068TEA STALL\u2069"));
  // The plan of PanelState has a limit of 10,000 with 9,500 used, which leaves 500.
  EXPECT_TRUE(paragraph_with(r, "500 of 10,000 characters left"));
  EXPECT_TRUE(paragraph_with(r, "Read the scene"));
  EXPECT_TRUE(paragraph_with(r, "Read to the end"));
  EXPECT_FALSE(paragraph_with(r, "Starts at the caret"));
  // The chips: the narrator, then the two characters in the order they speak.
  const gui::Point narrator = centre_of(r, "Narrator"), ahmed = centre_of(r, "AHMED"), zara = centre_of(r, "ZARA");
  EXPECT_LT(narrator.x, ahmed.x);
  EXPECT_LT(ahmed.x, zara.x);
  // Every chip names a voice of the account.
  EXPECT_FALSE(paragraph_with(r, "\u2026"));

  // The card floats at the bottom centre, 460 wide.
  const gui::RecordedQuad* card = nullptr;
  for (const gui::RecordedQuad& q : r.quads())
    if (std::abs(q.bounds.width - 460.0f) < 0.5f) card = &q;
  ASSERT_TRUE(card);
  // In a 900 by 700 window the card starts at x = 220 and ends at y = 628, 72 px above the bottom
  // edge.
  EXPECT_FLOAT_EQ(card->bounds.x, (900 - 460) / 2.0f);
  EXPECT_FLOAT_EQ(card->bounds.bottom(), 700 - 72.0f);
  // 500 left of 10000 is under a tenth: the bar is red.
  const gui::Color red = theme::current_palette().danger;
  EXPECT_TRUE(std::any_of(r.quads().begin(), r.quads().end(), [&](const gui::RecordedQuad& q) {
    return q.bounds.height == 4.0f && q.background == gui::Background(red);
  }));

  h.click(centre_of(r, "Read the scene"));
  h.click(centre_of(r, "ZARA"));
  h.click(centre_of(r, "1×"));
  ASSERT_EQ(h.messages.size(), 3u);
  EXPECT_EQ(h.messages[0], Message(msg::StartReading{0}));
  EXPECT_EQ(h.messages[1], Message(msg::ToggleVoicePicker{{std::string("ZARA")}}));
  // The session reads at 1×, so the button asks for the next step, 1.25.
  EXPECT_EQ(h.messages[2], Message(msg::SetReadSpeed{1.25f}));
}

// The arrows have no text, so they are hit just outside the scene label. At either end of the
// script both sides are pressed and exactly one message may come back, which shows that the idle
// arrow sends nothing.
TEST(ReadThroughPanel, ScenesStepOnlyWhereThereIsAScene) {
  testing::PanelState s;
  s.prepare(0);
  testing::ViewHarness first(s.panel(), {900, 700});
  gui::RecordingRenderer r = first.draw();
  const gui::RecordedParagraph* label = paragraph_with(r, "TEA STALL");
  ASSERT_TRUE(label);
  // Left of the label the idle previous button, right of it the next one.
  first.click({label->origin.x - 14, label->ink.center().y});
  first.click({label->ink.right() + 16, label->ink.center().y});
  ASSERT_EQ(first.messages.size(), 1u);
  EXPECT_EQ(first.messages[0], Message(msg::StepReadingScene{1}));

  // Preparing again replaces the session in the app; block 11 is the heading of the third scene.
  s.prepare(11);  // the last of three scenes
  testing::ViewHarness last(s.panel(), {900, 700});
  r = last.draw();
  EXPECT_TRUE(paragraph_with(r, "3 of 3"));
  label = paragraph_with(r, "KITCHEN");
  ASSERT_TRUE(label);
  last.click({label->ink.right() + 16, label->ink.center().y});
  last.click({label->origin.x - 14, label->ink.center().y});
  ASSERT_EQ(last.messages.size(), 1u);
  EXPECT_EQ(last.messages[0], Message(msg::StepReadingScene{-1}));
}

// Block 3 is a line of the first scene, whose heading is block 0. Going to the top is sent as a
// scene step of 0, which stays in the same scene.
TEST(ReadThroughPanel, StartingPartwayIntoASceneOffersTheTop) {
  testing::PanelState s;
  s.prepare(3);  // Ahmed's line, after the heading
  testing::ViewHarness h(s.panel(), {900, 700});
  gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(paragraph_with(r, "Starts at the caret, partway into the scene."));
  EXPECT_TRUE(paragraph_with(r, "Read from the caret"));
  h.click(centre_of(r, "From the top"));
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::StepReadingScene{0}));
}

TEST(ReadThroughPanel, CostsFollowThePlanAndTheVoices) {
  testing::PanelState s;
  s.prepare(0);
  {
    // Without voices nothing can be costed: the start button does nothing.
    s.app.readthrough.account_voices = LoadState<std::vector<Voice>>::loading();
    testing::ViewHarness h(s.panel(), {900, 700});
    gui::RecordingRenderer r = h.draw();
    EXPECT_TRUE(paragraph_with(r, "Getting your voices…"));
    h.click(centre_of(r, "Read the scene"));
    EXPECT_TRUE(h.messages.empty());
  }
  s.app.readthrough.account_voices = LoadState<std::vector<Voice>>::loaded({testing::account_voice("v1", "Sana")});
  const float quiet = theme::current_palette().text_muted.r, red = theme::current_palette().danger.r;
  // The first plan has plenty left. In the second, 10 characters cannot pay for the scene, as "One
  // more cup." alone has 13. In the third more is used than the limit allows, and the cost must be
  // red there too.
  struct Case { std::uint64_t limit, count; bool red; } cases[] = {{100000, 0, false}, {10, 0, true}, {10, 20, true}};
  for (const Case& c : cases) {
    Subscription plan;
    plan.character_limit = c.limit;
    plan.character_count = c.count;
    s.app.readthrough.subscription = LoadState<Subscription>::loaded(plan);
    testing::ViewHarness h(s.panel(), {900, 700});
    gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* cost = paragraph_with(r, "characters");
    ASSERT_TRUE(cost);
    EXPECT_FLOAT_EQ(cost->color.r, c.red ? red : quiet) << c.limit << " " << c.count;
  }
  // A plan over its limit has nothing left.
  testing::ViewHarness h(s.panel(), {900, 700});
  // The plan of the last case is still set: 10 allowed and 20 used. The counts are unsigned, so a
  // plain subtraction would wrap to a huge number; what is left has to stop at 0.
  EXPECT_TRUE(paragraph_with(h.draw(), "0 of 10 characters left"));
  s.app.readthrough.subscription = LoadState<Subscription>::loading();
  testing::ViewHarness checking(s.panel(), {900, 700});
  EXPECT_TRUE(paragraph_with(checking.draw(), "Checking…"));
}

// The header, the chips and the scene arrows all run from the right: the speed button stands left
// of the title, the narrator's chip right of the first character, and the arrow to the next scene
// at the label's left. The counter names the total first, in Urdu digits.
TEST(ReadThroughPanel, UrduMirrorsTheHeaderTheChipsAndTheNavigator) {
  testing::PanelState s;
  s.app.ui_urdu = true;
  testing::InterfaceLanguage language(true);
  s.prepare(0);
  testing::ViewHarness h(s.panel(), {900, 700});
  gui::RecordingRenderer r = h.draw();
  const gui::Point title = centre_of(r, "پڑھ کر سنائیں"), speed = centre_of(r, "×");
  EXPECT_LT(speed.x, title.x);
  const gui::Point narrator = centre_of(r, "راوی"), ahmed = centre_of(r, "AHMED");
  EXPECT_GT(narrator.x, ahmed.x);
  EXPECT_TRUE(paragraph_with(r, "۳ میں سے ۱"));
  const gui::RecordedParagraph* label = paragraph_with(r, "TEA STALL");
  ASSERT_TRUE(label);
  h.click({label->origin.x - 14, label->ink.center().y});  // next scene, at the left in Urdu
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::StepReadingScene{1}));
}

}  // namespace
}  // namespace qirt
