// The command bar's icons by command kind, its result labels with the
// matched letters in the accent text colour, and the program icon image.

#include <gtest/gtest.h>

#include <set>

#include "app/files/home_icons.hpp"
#include "app/view/command_icons.hpp"
#include "app/view/frame_icons.hpp"
#include "app/view/icons.hpp"
#include "app/view/status_icons.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

// Only the kind and the argument are set. The other fields keep their defaults, and a test that
// needs them sets them itself.
CommandAction kind(std::uint8_t k, std::uint8_t argument = 0) {
  CommandAction a;
  a.kind = k;
  a.argument = argument;
  return a;
}

TEST(CommandIcon, EachKindGetsTheIconOfItsGroup) {
  // Kinds 24, 64 and 67 are absent because their icon depends on more than the kind, and the next
  // test covers them. The 200 in the last group lies beyond the kinds in use and shows that an
  // unknown one falls back to the sliders.
  struct Case { std::vector<std::uint8_t> kinds; const gui::SvgHandle& icon; } cases[] = {
      {{0, 69}, home::icons::folder()},
      {{1, 25, 45}, icons::tray_up()},
      {{2}, icons::sidebar()},
      {{3, 6}, icons::zoom_in()},
      {{4}, icons::zoom_out()},
      {{5, 26}, icons::magnifier()},
      {{7, 16, 18}, icons::translation()},
      {{12, 23, 58}, icons::kind_lines()},
      {{13, 14}, icons::sparkles()},
      {{15}, icons::hash()},
      {{17}, icons::page_lines()},
      {{19}, icons::new_page()},
      {{20, 29}, icons::floppy()},
      {{21}, icons::undo()},
      {{22}, icons::redo()},
      {{27, 57}, icons::keyboard()},
      {{28, 41, 46}, icons::clock_back()},
      {{30}, icons::corners()},
      {{31, 32, 35}, icons::pencil_line()},
      {{36}, icons::tiles()},
      {{37}, icons::bars()},
      {{38}, icons::house()},
      {{39}, icons::check()},
      {{40}, icons::speaker()},
      {{43}, icons::download()},
      {{44, 71}, icons::information()},
      {{47}, icons::note_card()},
      {{48, 49}, icons::speech_bubble()},
      {{50, 51, 52, 53, 54}, icons::two_sheets()},
      {{55, 56}, icons::opposed_arrows()},
      {{59, 70}, icons::clapperboard()},
      {{60, 61}, icons::bookmark()},
      {{63}, icons::one_line()},
      {{68}, icons::cross()},
      {{8, 9, 10, 11, 33, 34, 42, 62, 65, 66, 72, 200}, icons::sliders()},
  };
  // Comparing icons per group would still pass if two groups had been given the same drawing.
  // Collecting the ids catches that, since the set would then be smaller than the table.
  std::set<std::uint64_t> distinct;
  for (const Case& c : cases) {
    distinct.insert(c.icon.id);
    for (std::uint8_t k : c.kinds) EXPECT_EQ(command_icon(kind(k)), c.icon) << int(k);
  }
  EXPECT_EQ(distinct.size(), std::size(cases)) << "no two groups share a drawing";
}

TEST(CommandIcon, ArgumentsPickTheVariant) {
  CommandAction emphasis = kind(24);
  EXPECT_EQ(command_icon(emphasis), icons::bold());
  // The flags add up on the same action: underline is still set when italic is switched on, which
  // is what tests their order.
  emphasis.underline = 1;
  EXPECT_EQ(command_icon(emphasis), icons::underline());
  emphasis.italic = 1;
  EXPECT_EQ(command_icon(emphasis), icons::italic()) << "italic wins over underline";
  // Only argument 1 gives the sun; both 0 and 2 give the moon.
  EXPECT_EQ(command_icon(kind(64, 1)), icons::sun());
  EXPECT_EQ(command_icon(kind(64, 0)), icons::moon());
  EXPECT_EQ(command_icon(kind(64, 2)), icons::moon());
  EXPECT_EQ(command_icon(kind(67, 0)), icons::chevron_up());
  EXPECT_EQ(command_icon(kind(67, 1)), icons::chevron_down());
}

TEST(CommandIcon, DrawingsAreLinesOnTheTwentyGrid) {
  // The argument stays 0 here, so the kinds with variants are checked in one form each: bold, moon
  // and the upward chevron.
  for (std::uint8_t k = 0; k <= 72; ++k) {
    const std::string& svg = *command_icon(kind(k)).data;
    // The attributes are compared as text, so a drawing must write them in exactly this form, even
    // where another spelling would look the same.
    EXPECT_NE(svg.find("viewBox=\"0 0 20 20\""), std::string::npos) << int(k);
    EXPECT_NE(svg.find("stroke-width=\"1.5\""), std::string::npos) << int(k);
    EXPECT_NE(svg.find("fill=\"none\""), std::string::npos) << int(k);
  }
}

// The label's spans as (text, in the accent text colour).
std::vector<std::pair<std::string, bool>> spans_of(const gui::RecordingRenderer& r) {
  // Spans of all paragraphs are joined in drawing order. A span with no colour of its own counts
  // as not highlighted.
  std::vector<std::pair<std::string, bool>> out;
  for (const gui::RecordedParagraph& p : r.paragraphs())
    for (const gui::Span& s : p.spans)
      out.emplace_back(s.text, s.color && testing::same_colour(*s.color, palette_colour(19)));
  return out;
}

TEST(HighlightedText, MatchedRunsInTheAccentTextColour) {
  // The colour handed in for the unmatched letters. It has to differ from the accent text colour,
  // or the two could not be told apart below.
  const gui::Color grey = palette_colour(9);
  // Letters are matched in order, ignoring case, each at the first place it can be. In "Save
  // version" the v is the one at index 2, not the one that starts the second word. Neighbouring
  // matches are joined, so "zoo" gives one span "Zoo" and not three.
  struct Case {
    const char* label;
    const char* query;
    std::vector<std::pair<std::string, bool>> spans;
  } cases[] = {
      {"Save version", "sv", {{"S", true}, {"a", false}, {"v", true}, {"e version", false}}},  // leftmost
      {"Go to page", "gp", {{"G", true}, {"o to ", false}, {"p", true}, {"age", false}}},
      {"Zoom in", "zoo", {{"Zoo", true}, {"m in", false}}},
      {"Export", "xyz", {{"Export", false}}},   // no match: plain
      {"Export", "", {{"Export", false}}},      // nothing asked: plain
      {"محفوظ کریں Save", "s", {{"محفوظ کریں Save", false}}},  // Urdu is never highlighted
  };
  for (const Case& c : cases) {
    ViewHarness h([&] { return highlighted_text(c.label, c.query, grey); });
    const auto spans = spans_of(h.draw());
    // A plain label is one paragraph whose single span carries the given colour.
    if (c.spans.size() == 1) {
      // Labels with one expected span take this path, where none of the text may be in the accent
      // colour.
      ASSERT_EQ(spans.size(), 1u) << c.label;
      EXPECT_FALSE(spans[0].second) << c.label;
      // Only containment is asked for, so characters added around the label, as may happen with
      // Urdu text, do not fail the test.
      EXPECT_NE(spans[0].first.find(c.spans[0].first), std::string::npos) << c.label;
      continue;
    }
    EXPECT_EQ(spans, c.spans) << c.label << " / " << c.query;
  }
}

TEST(CachedHandle, TheProgramIconOnceForTheRun) {
  // Two calls in a row, so that the second can be compared with the first.
  const gui::Image first = cached_handle();
  const gui::Image again = cached_handle();
  EXPECT_EQ(first.width, 216u);
  EXPECT_EQ(first.height, 216u);
  // The pixel buffer is read through a pointer, so the test stops here if it is missing.
  ASSERT_TRUE(first.pixels);
  // Four bytes for each pixel: 216 * 216 * 4 = 186624, with no padding between rows.
  EXPECT_EQ(first.pixels->size(), 216u * 216u * 4u);
  EXPECT_EQ(first.id, again.id) << "the same image, not drawn again";
  // This compares the pointers, not the bytes: both images must share one buffer.
  EXPECT_EQ(first.pixels, again.pixels);
}

}  // namespace
}  // namespace qirt::view
