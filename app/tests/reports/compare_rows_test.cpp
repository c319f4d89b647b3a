// The comparison's rows drawn over the shipped fonts: run colours by change,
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

// The colour of the span holding `text` among the drawn paragraphs.
std::optional<gui::Color> span_colour(const gui::RecordingRenderer& r, std::string_view text) {
  for (const gui::RecordedParagraph& p : r.paragraphs())
    for (const gui::Span& s : p.spans)
      if (s.text.find(text) != std::string::npos && s.color) return s.color;
  return std::nullopt;
}

TEST(CompareRows, RunLooksByChangeModeAndScript) {
  struct Case {
    SegmentKind kind;
    BoxMode mode;
    bool urdu;
    compare::RunLook look;
  } cases[] = {
      {SegmentKind::Same, BoxMode::Rewritten, false, {8, false, std::nullopt}},
      {SegmentKind::Removed, BoxMode::Rewritten, false, {21, true, std::pair{std::size_t{21}, 0.14f}}},
      {SegmentKind::Removed, BoxMode::Rewritten, true, {21, false, std::nullopt}},
      {SegmentKind::Added, BoxMode::Rewritten, false, {8, false, std::pair{std::size_t{11}, 0.32f}}},
      {SegmentKind::Added, BoxMode::Rewritten, true, {19, false, std::nullopt}},
      {SegmentKind::Removed, BoxMode::Cut, false, {9, true, std::nullopt}},
      {SegmentKind::Removed, BoxMode::Cut, true, {9, false, std::nullopt}},
      {SegmentKind::Added, BoxMode::New, false, {8, false, std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(compare::run_look(c.kind, c.mode, c.urdu), c.look) << int(c.kind) << int(c.mode);
  EXPECT_TRUE(compare::is_urdu_text("Ali نے کہا"));
  EXPECT_FALSE(compare::is_urdu_text("Ali said 123"));
  EXPECT_EQ(compare::kind_indent(BlockKind::Character), 60);
  EXPECT_EQ(compare::kind_indent(BlockKind::Parenthetical), 44);
  EXPECT_EQ(compare::kind_indent(BlockKind::Dialogue), 28);
  EXPECT_EQ(compare::kind_indent(BlockKind::Action), 0);
}

TEST(CompareRows, RewrittenEnglishActionShowsTheChangedWords) {
  Script old_script, current;
  old_script.blocks = {Block{BlockKind::Action, "Ahmed pours the tea."}};
  current.blocks = {Block{BlockKind::Action, "Ahmed spills the tea."}};
  const diff::BlockChange change = diff::BlockChange::Changed{0, 0};
  ViewHarness h([&] { return sized(compare::change_row(false, old_script, current, change), 800); }, {800, 200});
  const gui::RecordingRenderer r = h.draw();
  ASSERT_TRUE(span_colour(r, "pours") && span_colour(r, "spills") && span_colour(r, "Ahmed"));
  EXPECT_TRUE(same_colour(*span_colour(r, "pours"), view::palette_colour(21)));
  EXPECT_TRUE(same_colour(*span_colour(r, "spills"), view::palette_colour(19)));
  EXPECT_TRUE(same_colour(*span_colour(r, "Ahmed"), view::palette_colour(8)));
  const gui::RecordedParagraph* then_side = testing::paragraph_with(r, "pours");
  const gui::RecordedParagraph* now_side = testing::paragraph_with(r, "spills");
  EXPECT_LT(then_side->origin.x, now_side->origin.x) << "Then on the left";
  h.click({now_side->origin.x + 10, now_side->origin.y + 5});
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::GoToComparedBlock{0}));
}

TEST(CompareRows, UrduSpeechSitsRightWithItsIndentAndSidesSwap) {
  Script old_script, current;
  old_script.blocks = {Block{BlockKind::Dialogue, "میں کل آؤں گا"}};
  current.blocks = {Block{BlockKind::Dialogue, "میں آج آؤں گا"}};
  const diff::BlockChange change = diff::BlockChange::Changed{0, 0};
  InterfaceLanguage language(true);
  ViewHarness h([&] { return sized(compare::change_row(true, old_script, current, change), 800); }, {800, 200});
  const gui::RecordingRenderer r = h.draw();
  ASSERT_TRUE(span_colour(r, "کل") && span_colour(r, "آج"));
  EXPECT_TRUE(same_colour(*span_colour(r, "کل"), view::palette_colour(21)));
  EXPECT_TRUE(same_colour(*span_colour(r, "آج"), view::palette_colour(19)));
  const gui::RecordedParagraph* then_side = testing::paragraph_with(r, "کل");
  const gui::RecordedParagraph* now_side = testing::paragraph_with(r, "آج");
  EXPECT_GT(then_side->origin.x, now_side->origin.x) << "Then on the right in Urdu";
  // Each box: 14 px padding and the 28 px dialogue indent on the right.
  const gui::RecordedQuad* now_box = nullptr;
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.x <= now_side->ink.x && q.bounds.right() >= now_side->ink.right() && q.bounds.width < 500) now_box = &q;
  ASSERT_TRUE(now_box);
  EXPECT_NEAR(now_box->bounds.right() - now_side->ink.right(), 14 + 28, 3.0f);
  EXPECT_FLOAT_EQ(now_side->spans.empty() ? 0 : 1, 1);
}

TEST(CompareRows, CutAndNewBlocksFaceAPlaceholder) {
  Script old_script, current;
  old_script.blocks = {Block{BlockKind::Action, "A line that went."}};
  current.blocks = {Block{BlockKind::Action, "A line that came."}};
  struct Case {
    diff::BlockChange change;
    const char* text;
    const char* placeholder;
    bool presses;
  } cases[] = {{diff::BlockChange::Removed{0}, "went", "Cut", false}, {diff::BlockChange::Added{0}, "came", "New", true}};
  for (const Case& c : cases) {
    ViewHarness h([&] { return sized(compare::change_row(false, old_script, current, c.change), 800); }, {800, 200});
    const gui::RecordingRenderer r = h.draw();
    ASSERT_TRUE(testing::paragraph_with(r, c.text)) << c.text;
    ASSERT_TRUE(testing::paragraph_with(r, c.placeholder)) << c.placeholder;
    const gui::RecordedParagraph* line = testing::paragraph_with(r, c.text);
    h.click({line->origin.x + 5, line->origin.y + 5});
    EXPECT_EQ(h.messages.size(), c.presses ? 1u : 0u) << c.text;
  }
  // Stale indices read nothing.
  ViewHarness stale([&] { return sized(compare::change_row(false, old_script, current, diff::BlockChange::Changed{3, 7}), 800); });
  EXPECT_TRUE(stale.draw().paragraphs().empty());
}

TEST(CompareRows, SideHeaderUpperCasesItsTitle) {
  for (bool rtl : {false, true}) {
    InterfaceLanguage language(rtl);
    ViewHarness h([&] { return sized(compare::side_header(rtl, rtl ? "پہلے" : "Then", "Draft 2"), 400); });
    const gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* title = testing::paragraph_with(r, rtl ? "پہلے" : "THEN");
    const gui::RecordedParagraph* detail = testing::paragraph_with(r, "Draft 2");
    ASSERT_TRUE(title && detail);
    EXPECT_EQ(title->origin.x < detail->origin.x, !rtl);
  }
}

}  // namespace
}  // namespace qirt
