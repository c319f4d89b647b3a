/*
 * Draws the read-through card while it plays, after it has finished and after a failure, then
 * checks the recorded texts and boxes and the messages that clicks send. Each test sets the
 * session in a PanelState directly, builds a ViewHarness over its panel, draws once and clicks at
 * positions taken from that recording. Ranges are half-open line indices into the session, while
 * the texts on the card count from 1 inside the range. When the state changes, a new harness is
 * built and drawn before anything more is checked.
 */
#include <gtest/gtest.h>

#include "app/readthrough/panel_bodies.hpp"
#include "app/state/messages/read_playback.hpp"
#include "app/state/messages/read_voices.hpp"
#include "app/ui/theme.hpp"
#include "panel_support.hpp"

namespace qirt {
namespace {

using testing::centre_of;
using testing::paragraph_with;

// The progress strip's bars: the only 4 px high boxes of a playing card.
std::vector<gui::Rectangle> segment_bars(const gui::RecordingRenderer& r) {
  // Keeps the order in which the boxes were drawn, so callers can take index i as segment i of the
  // strip.
  std::vector<gui::Rectangle> out;
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.height == 4.0f) out.push_back(q.bounds);
  return out;
}

// A session of `n` lines of one scene, reading [start, end).
ReadingSession long_session(std::size_t n, std::uint64_t start, std::uint64_t end) {
  // Each line's text holds its own index, so a test can tell from the card which line is current.
  // The lines have no speaker and all belong to block 1; a test that needs a speaker sets it
  // afterwards.
  ReadingSession s;
  for (std::size_t i = 0; i < n; ++i) s.lines.push_back({"Line " + std::to_string(i) + ".", std::nullopt, 1, false});
  s.scene_end = n;
  s.range_start = start;
  s.range_end = end;
  return s;
}

// Playing without a current line is the time before the first audio is there. The counter is left
// out, and the one bar of the one-line range has the colour of what lies ahead, not of the current
// line.
TEST(ReadThroughPanelReading, BeforeTheFirstClipNothingCanBeSteppedYet) {
  testing::PanelState s;
  ReadingSession& session = s.prepare(0);
  session.range_start = 0;
  session.range_end = 1;
  session.status = ReadingStatus::playing(std::nullopt);
  testing::ViewHarness h(s.panel(), {900, 700});
  gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(paragraph_with(r, "Getting the first line ready…"));
  EXPECT_FALSE(paragraph_with(r, " of "));
  ASSERT_EQ(segment_bars(r).size(), 1u);
  const gui::Color ahead = theme::current_palette().border_strong;
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.height == 4.0f) {
      EXPECT_EQ(q.background, gui::Background(ahead));
    }
}

TEST(ReadThroughPanelReading, AHundredLinesMakeSixtySegmentsThatPlayFromTheirFirstLine) {
  testing::PanelState s;
  s.app.readthrough.session = long_session(120, 10, 110);
  s.app.readthrough.session->status = ReadingStatus::playing(12);
  testing::ViewHarness h(s.panel(), {900, 700});
  gui::RecordingRenderer r = h.draw();
  const auto bars = segment_bars(r);
  ASSERT_EQ(bars.size(), 60u);
  EXPECT_TRUE(paragraph_with(r, "3 of 100"));
  // Segment 0 is line 10 alone, segment 1 lines 11 and 12 (the current one).
  const ui::Palette& p = theme::current_palette();
  std::vector<gui::Background> looks;
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.height == 4.0f) looks.push_back(q.background);
  // Three looks in order: already read is the accent at 0.55 alpha, the current segment is the
  // full accent, and what lies ahead has the strong border colour.
  EXPECT_EQ(looks[0], gui::Background(p.accent.with_alpha(0.55f)));
  EXPECT_EQ(looks[1], gui::Background(p.accent));
  EXPECT_EQ(looks[2], gui::Background(p.border_strong));
  h.click(bars[1].center());
  h.click(bars[59].center());
  ASSERT_EQ(h.messages.size(), 2u);
  EXPECT_EQ(h.messages[0], Message(msg::PlayFromLine{11}));
  EXPECT_EQ(h.messages[1], Message(msg::PlayFromLine{108}));
}

TEST(ReadThroughPanelReading, TheLineButtonsStepInsideTheRangeAndMirrorInUrdu) {
  for (bool urdu : {false, true}) {
    testing::PanelState s;
    s.app.ui_urdu = urdu;
    testing::InterfaceLanguage language(urdu);
    s.app.readthrough.session = long_session(10, 2, 8);
    s.app.readthrough.session->status = ReadingStatus::playing(4, true);
    testing::ViewHarness h(s.panel(), {900, 700});
    gui::RecordingRenderer r = h.draw();
    EXPECT_TRUE(paragraph_with(r, "Line 4."));
    // The pause button, 34 px round, between the two line buttons.
    const gui::RecordedQuad* pause = nullptr;
    // The line buttons have no text to search for, so the pause button is found by its size and
    // they are hit 16 px outside its left and right edges.
    for (const gui::RecordedQuad& q : r.quads())
      if (q.bounds.width == 34.0f && q.bounds.height == 34.0f) pause = &q;
    ASSERT_TRUE(pause);
    const float y = pause->bounds.center().y;
    h.click({pause->bounds.x - 16, y});
    h.click(pause->bounds.center());
    h.click({pause->bounds.right() + 16, y});
    ASSERT_EQ(h.messages.size(), 3u) << urdu;
    EXPECT_EQ(h.messages[0], Message(msg::StepReadingLine{urdu ? 1 : -1}));
    EXPECT_EQ(h.messages[1], Message(MessageTag::PauseOrResumeReading));
    EXPECT_EQ(h.messages[2], Message(msg::StepReadingLine{urdu ? -1 : 1}));
  }
  // The last line of the range: nothing after it.
  testing::PanelState s;
  s.app.readthrough.session = long_session(10, 2, 8);
  s.app.readthrough.session->status = ReadingStatus::playing(7);
  testing::ViewHarness h(s.panel(), {900, 700});
  gui::RecordingRenderer r = h.draw();
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.width == 34.0f && q.bounds.height == 34.0f) h.click({q.bounds.right() + 16, q.bounds.center().y});
  EXPECT_TRUE(h.messages.empty());
  EXPECT_TRUE(paragraph_with(r, "6 of 6"));
}

// The speaker's name on the playing card is itself a button: pressing it asks for the picker of
// that character. The scene label wraps the heading in Unicode isolate marks, so its direction
// cannot disturb the number beside it.
TEST(ReadThroughPanelReading, TheSpeakerRowOpensThePickerForTheLinesSpeaker) {
  testing::PanelState s;
  ReadingSession& session = s.prepare(0);
  std::uint64_t zara = 0;
  while (session.lines[zara].speaker != "ZARA") ++zara;
  session.range_start = 0;
  session.range_end = session.scene_end;
  session.status = ReadingStatus::playing(zara);
  testing::ViewHarness h(s.panel(), {900, 700});
  gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(paragraph_with(r, "Always one more."));
  EXPECT_TRUE(paragraph_with(r, "1 · \u2068TEA STALL\u2069"));
  h.click(centre_of(r, "ZARA"));
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::ToggleVoicePicker{{std::string("ZARA")}}));
}

// What is offered depends on where the range ended. A range that stops at the scene's end leaves
// lines to read on to; one that reaches the last line leaves only playing again.
TEST(ReadThroughPanelReading, FinishedOffersWhatToReadNext) {
  testing::PanelState s;
  ReadingSession& session = s.prepare(0);
  const std::uint64_t scene = session.scene_end, total = session.lines.size();
  struct Case {
    std::uint64_t start, end;
    const char* title;
    std::vector<const char*> present, absent;
  } cases[] = {
      {0, scene, "Finished the scene.", {"Read the next scene", "Play again", "Read on to the end"}, {}},
      {0, total, "Finished reading.", {"Play again"}, {"Read the next scene", "Read on to the end"}},
  };
  for (const Case& c : cases) {
    session.range_start = c.start;
    session.range_end = c.end;
    session.status.kind = ReadingStatus::Kind::Finished;
    testing::ViewHarness h(s.panel(), {900, 800});
    gui::RecordingRenderer r = h.draw();
    EXPECT_TRUE(paragraph_with(r, c.title));
    for (const char* text : c.present) EXPECT_TRUE(paragraph_with(r, text)) << text;
    for (const char* text : c.absent) EXPECT_FALSE(paragraph_with(r, text)) << text;
    h.click(centre_of(r, "Play again"));
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0], Message(MessageTag::ReadAgain));
  }
  // The next scene's note names it; the last scene next leaves nothing to read on to.
  std::uint64_t third = 0;
  while (session.lines[third].block != 11u) ++third;
  // Block 11 is the heading of the third and last scene. Ending the range there makes KITCHEN the
  // next scene, and reading on to the end would cover the same lines, so that second offer is
  // dropped.
  session.range_end = third;
  testing::ViewHarness h(s.panel(), {900, 800});
  gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(paragraph_with(r, "3 · \u2068KITCHEN\u2069"));
  EXPECT_FALSE(paragraph_with(r, "Read on to the end"));
}

TEST(ReadThroughPanelReading, FailedSaysWhereAndOffersTheWaysOut) {
  testing::PanelState s;
  s.app.readthrough.session = long_session(60, 40, 52);
  ReadingSession& session = *s.app.readthrough.session;
  session.lines[40].speaker = "ZARA";
  session.status = ReadingStatus::failed(ElevenError{ElevenError::Kind::PaidPlanRequired, "plan"}, 40);
  testing::ViewHarness h(s.panel(), {900, 700});
  gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(paragraph_with(r, "Stopped at line 1 of 12."));
  EXPECT_TRUE(paragraph_with(r, "This voice needs a paid ElevenLabs plan."));
  const gui::RecordedParagraph* again = paragraph_with(r, "Try again");
  const gui::RecordedParagraph* plans = paragraph_with(r, "ElevenLabs plans");
  ASSERT_TRUE(again && plans);
  h.click(centre_of(r, "Change this voice"));
  h.click(plans->ink.center());
  ASSERT_EQ(h.messages.size(), 2u);
  EXPECT_EQ(h.messages[0], Message(msg::ToggleVoicePicker{{std::string("ZARA")}}));
  EXPECT_EQ(h.messages[1], Message(MessageTag::OpenElevenLabsPricing));

  // The reference still points at the app's session, so the new harness draws the new failure. A
  // lost connection is not the voice's fault, and changing the voice is not offered.
  session.status = ReadingStatus::failed(ElevenError{ElevenError::Kind::NoConnection, ""}, 45);
  testing::ViewHarness offline(s.panel(), {900, 700});
  // The new recording replaces the old one, so the paragraph pointers taken from it above must not
  // be used from here on.
  r = offline.draw();
  EXPECT_TRUE(paragraph_with(r, "Try again"));
  EXPECT_FALSE(paragraph_with(r, "Change this voice"));
  EXPECT_TRUE(paragraph_with(r, "Stopped at line 6 of 12."));

  s.app.ui_urdu = true;
  testing::InterfaceLanguage language(true);
  testing::ViewHarness urdu(s.panel(), {900, 700});
  // The sentence puts the total before the line and uses Urdu digits. The recording is a
  // temporary, which is enough because the result is only tested for null within the same
  // expression.
  EXPECT_TRUE(paragraph_with(urdu.draw(), "۱۲ میں سے سطر ۶ پر رک گیا۔"));
}

// The "Chosen for them" row tells that the picker is drawn. The picker stays open in the state
// through both draws; the finished status alone keeps it off the card.
TEST(ReadThroughPanelReading, ThePickerFollowsTheBodyButNotWhenFinished) {
  testing::PanelState s;
  ReadingSession& session = s.prepare(0);
  s.app.readthrough.voice_picker = VoicePicker{VoicePicker::Kind::Character, "AHMED"};
  testing::ViewHarness ready(s.panel(), {900, 900});
  EXPECT_TRUE(paragraph_with(ready.draw(), "Chosen for them"));
  session.status.kind = ReadingStatus::Kind::Finished;
  session.range_end = session.lines.size();
  testing::ViewHarness finished(s.panel(), {900, 900});
  EXPECT_FALSE(paragraph_with(finished.draw(), "Chosen for them"));
}

}  // namespace
}  // namespace qirt
