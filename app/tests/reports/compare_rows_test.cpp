// The comparison's rows drawn over the shipped fonts: run looks by change,
// placeholders, sides swapped in Urdu, the Urdu line at the right with its
// indent, and the Now side's press.

#include <gtest/gtest.h>

#include "app/reports/compare_rows.hpp"
#include "app/state/messages/screens.hpp"
#include "app/tests/view/view_harness.hpp"
#include "app/view/icons.hpp"
#include "qirt/gui/container.hpp"

namespace qirt {
namespace {

using compare::BoxMode;
using diff::SegmentKind;
using testing::InterfaceLanguage;
using testing::ViewHarness;
using testing::same_colour;
using testing::sized;

// The drawn span holding `text`, or none.
std::optional<gui::Span> span_with(const gui::RecordingRenderer& r, std::string_view text) {
  // Returns a copy of the first match and passes over spans without a colour, so callers can read
  // the colour of a result directly. Text looked up this way should appear in one place only, or
  // the wrong span may be checked.
  for (const gui::RecordedParagraph& p : r.paragraphs())
    for (const gui::Span& s : p.spans)
      if (s.text.find(text) != std::string::npos && s.color) return s;
  return std::nullopt;
}

TEST(CompareRows, RunLooksByChangeModeAndScript) {
  struct Case {
    SegmentKind kind;
    BoxMode mode;
    bool urdu;
    // In order: the palette index of the text, whether it is struck through, an optional highlight
    // as palette index and alpha, and whether it is underlined low.
    compare::RunLook look;
  } cases[] = {
      {SegmentKind::Same, BoxMode::Rewritten, false, {8, false, std::nullopt, false}},
      {SegmentKind::Removed, BoxMode::Rewritten, false, {21, true, std::pair{std::size_t{21}, 0.14f}, false}},
      {SegmentKind::Removed, BoxMode::Rewritten, true, {21, false, std::nullopt, true}},
      {SegmentKind::Added, BoxMode::Rewritten, false, {8, false, std::pair{std::size_t{11}, 0.32f}, false}},
      {SegmentKind::Added, BoxMode::Rewritten, true, {19, false, std::nullopt, true}},
      {SegmentKind::Removed, BoxMode::Cut, false, {9, true, std::nullopt, false}},
      {SegmentKind::Removed, BoxMode::Cut, true, {9, false, std::nullopt, false}},
      {SegmentKind::Added, BoxMode::New, false, {8, false, std::nullopt, false}},
  };
  // Word marks belong to the Rewritten mode: English gets a highlight, and a strike when removed,
  // while Urdu gets only a colour and a low underline. In a wholly cut block English is struck
  // through and Urdu is not, and a new block looks like unchanged text.
  for (const Case& c : cases) EXPECT_EQ(compare::run_look(c.kind, c.mode, c.urdu), c.look) << int(c.kind) << int(c.mode);
  // A Latin name at the start does not stop a line from counting as Urdu, but Latin letters and
  // digits alone do not make one.
  EXPECT_TRUE(compare::is_urdu_text("Ali نے کہا"));
  EXPECT_FALSE(compare::is_urdu_text("Ali said 123"));
  // The indents step by 16 pixels from dialogue to parenthetical to character. The 28 for dialogue
  // is measured again in the drawn Urdu row below.
  EXPECT_EQ(compare::kind_indent(BlockKind::Character), 60);
  EXPECT_EQ(compare::kind_indent(BlockKind::Parenthetical), 44);
  EXPECT_EQ(compare::kind_indent(BlockKind::Dialogue), 28);
  EXPECT_EQ(compare::kind_indent(BlockKind::Action), 0);
}

TEST(CompareRows, RewrittenEnglishActionStrikesTheOldWordAndHighlightsTheNew) {
  Script old_script, current;
  old_script.blocks = {Block{BlockKind::Action, "Ahmed pours the tea."}};
  current.blocks = {Block{BlockKind::Action, "Ahmed spills the tea."}};
  // The old index comes first, then the new one. The two lines differ in a single word, so the
  // rest must come out as unmarked runs.
  const diff::BlockChange change = diff::BlockChange::Changed{0, 0};
  // The view function holds references, so the scripts and the change are declared before the
  // harness and outlive it.
  ViewHarness h([&] { return sized(compare::change_row(false, old_script, current, change), 800); }, {800, 200});
  const gui::RecordingRenderer r = h.draw();
  const auto pours = span_with(r, "pours"), spills = span_with(r, "spills"), ahmed = span_with(r, "Ahmed");
  ASSERT_TRUE(pours && spills && ahmed);
  EXPECT_EQ(pours->text, "pours") << "the space after the word stays unmarked";
  // The colours and alphas below are those of the run_look table, checked here as they reach the
  // renderer.
  EXPECT_TRUE(same_colour(*pours->color, view::palette_colour(21)));
  EXPECT_TRUE(pours->strikethrough);
  ASSERT_TRUE(pours->background);
  EXPECT_TRUE(same_colour(*pours->background, view::palette_colour(21).with_alpha(0.14f)));
  EXPECT_TRUE(same_colour(*spills->color, view::palette_colour(8)));
  EXPECT_FALSE(spills->strikethrough);
  ASSERT_TRUE(spills->background);
  EXPECT_TRUE(same_colour(*spills->background, view::palette_colour(11).with_alpha(0.32f)));
  EXPECT_TRUE(same_colour(*ahmed->color, view::palette_colour(8)));
  // Unchanged words carry no mark at all, so a marked run that spreads beyond its word is caught
  // here.
  EXPECT_FALSE(ahmed->strikethrough || ahmed->background || ahmed->underline != gui::Underline::None);
  const gui::RecordedParagraph* then_side = testing::paragraph_with(r, "pours");
  const gui::RecordedParagraph* now_side = testing::paragraph_with(r, "spills");
  EXPECT_LT(then_side->origin.x, now_side->origin.x) << "Then on the left";
  // Ten across and five down from the text's origin lands inside the Now box. The message carries
  // the block's index in the current script.
  h.click({now_side->origin.x + 10, now_side->origin.y + 5});
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::GoToComparedBlock{0}));
}

TEST(CompareRows, UrduSpeechSitsRightWithItsIndentAndSidesSwap) {
  Script old_script, current;
  old_script.blocks = {Block{BlockKind::Dialogue, "میں کل آؤں گا"}};
  current.blocks = {Block{BlockKind::Dialogue, "میں آج آؤں گا"}};
  const diff::BlockChange change = diff::BlockChange::Changed{0, 0};
  // Both the interface language and the row's own first argument are set to Urdu, and the language
  // is set before the harness is made.
  InterfaceLanguage language(true);
  ViewHarness h([&] { return sized(compare::change_row(true, old_script, current, change), 800); }, {800, 200});
  const gui::RecordingRenderer r = h.draw();
  const auto removed = span_with(r, "کل"), added = span_with(r, "آج");
  ASSERT_TRUE(removed && added);
  EXPECT_TRUE(same_colour(*removed->color, view::palette_colour(21)));
  EXPECT_TRUE(same_colour(*added->color, view::palette_colour(19)));
  for (const gui::Span& s : {*removed, *added}) {
    EXPECT_FALSE(s.strikethrough || s.background) << "nothing over the letters' dots";
    EXPECT_EQ(s.underline, gui::Underline::Low) << "marked below the ink, not by colour alone";
  }
  const gui::RecordedParagraph* then_side = testing::paragraph_with(r, "کل");
  const gui::RecordedParagraph* now_side = testing::paragraph_with(r, "آج");
  EXPECT_GT(then_side->origin.x, now_side->origin.x) << "Then on the right in Urdu";
  // Each box: 14 px padding and the 28 px dialogue indent on the right.
  const gui::RecordedQuad* now_box = nullptr;
  // Looks for the box around the Now text by its horizontal extent alone. The limit of 500 leaves
  // out anything as wide as the 800-pixel row, while a half-width side passes. Later rectangles
  // replace earlier ones, so the last one drawn wins.
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.x <= now_side->ink.x && q.bounds.right() >= now_side->ink.right() && q.bounds.width < 500) now_box = &q;
  ASSERT_TRUE(now_box);
  // 14 + 28 = 42 pixels. The distance is taken to the ink, not the line's origin, and a glyph's
  // ink need not fill its advance, hence the tolerance of 3.
  EXPECT_NEAR(now_box->bounds.right() - now_side->ink.right(), 14 + 28, 3.0f);
  EXPECT_FLOAT_EQ(now_side->spans.empty() ? 0 : 1, 1);
}

TEST(CompareRows, CutAndNewBlocksFaceAPlaceholder) {
  Script old_script, current;
  old_script.blocks = {Block{BlockKind::Action, "A line that went."}};
  current.blocks = {Block{BlockKind::Action, "A line that came."}};
  struct Case {
    // Removed holds an index into the old script and Added one into the current script, so each
    // case has text on one side and only the placeholder word on the other.
    diff::BlockChange change;
    const char* text;
    const char* placeholder;
    bool presses;
  } cases[] = {{diff::BlockChange::Removed{0}, "went", "Cut", false}, {diff::BlockChange::Added{0}, "came", "New", true}};
  for (const Case& c : cases) {
    ViewHarness h([&] { return sized(compare::change_row(false, old_script, current, c.change), 800); }, {800, 200});
    const gui::RecordingRenderer r = h.draw();
    ASSERT_TRUE(testing::paragraph_with(r, c.text)) << c.text;
    const auto line_span = span_with(r, c.text);
    ASSERT_TRUE(line_span);
    // The presses flag also tells the new block from the cut one: true expects colour 8 without a
    // strike, false expects colour 9 with one.
    EXPECT_EQ(line_span->strikethrough, !c.presses) << "a cut line is struck through, a new one is not";
    EXPECT_TRUE(same_colour(*line_span->color, view::palette_colour(c.presses ? 8 : 9))) << c.text;
    ASSERT_TRUE(testing::paragraph_with(r, c.placeholder)) << c.placeholder;
    const gui::RecordedParagraph* line = testing::paragraph_with(r, c.text);
    h.click({line->origin.x + 5, line->origin.y + 5});
    // A cut line has no block in the current script to go to, so pressing it sends nothing.
    EXPECT_EQ(h.messages.size(), c.presses ? 1u : 0u) << c.text;
  }
  // Stale indices read nothing.
  ViewHarness stale([&] { return sized(compare::change_row(false, old_script, current, diff::BlockChange::Changed{3, 7}), 800); });
  // Each script has one block, so indices 3 and 7 are both out of range. The row must draw no text
  // instead of reading past the end.
  EXPECT_TRUE(stale.draw().paragraphs().empty());
}

TEST(CompareRows, SideHeaderUpperCasesItsTitle) {
  for (bool rtl : {false, true}) {
    InterfaceLanguage language(rtl);
    ViewHarness h([&] { return sized(compare::side_header(rtl, rtl ? "پہلے" : "Then", "Draft 2"), 400); });
    const gui::RecordingRenderer r = h.draw();
    // The title is passed as Then and drawn as THEN. Urdu has no letter case, so its title is
    // looked up unchanged.
    const gui::RecordedParagraph* title = testing::paragraph_with(r, rtl ? "پہلے" : "THEN");
    const gui::RecordedParagraph* detail = testing::paragraph_with(r, "Draft 2");
    ASSERT_TRUE(title && detail);
    // One comparison covers both directions: the title is left of the detail in English and must
    // not be in Urdu.
    EXPECT_EQ(title->origin.x < detail->origin.x, !rtl);
  }
}

}  // namespace
}  // namespace qirt
