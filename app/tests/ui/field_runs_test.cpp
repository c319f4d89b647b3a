/*
 * Checks how a text field turns its string into font runs, how those become a laid-out paragraph,
 * and how caret, scroll and hit positions are read from it. The first test calls the run splitter
 * directly; the later ones build a paragraph through one helper and query it. Caret expectations
 * come from the clusters that the paragraph itself reports, so they hold whatever the glyph widths
 * are. Positions are grapheme indices from 0 to the length.
 */
#include <gtest/gtest.h>

#include "app/ui/field_runs.hpp"
#include "widget_fixture.hpp"

namespace qirt {
namespace {

using testing::shipped_fonts;

const gui::Font kFigtree = gui::Font::with_family("Figtree");

TEST(FieldRuns, SplitByScriptOfStrongCharacters) {
  struct Run {
    std::string text;
    bool arabic;
  };
  struct Case {
    std::string text;
    std::vector<Run> runs;
  };
  // Neutral characters join a neighbouring run: the opening bracket goes with the Arabic letters
  // after it, while the closing bracket and the space stay with the run before them. Empty text
  // gives no run at all.
  const std::vector<Case> cases = {
      {"  ,.! ", {{"  ,.! ", false}}},                       // no strong character: the field's font
      {"یہ test ہے", {{"یہ ", true}, {"test ", false}, {"ہے", true}}},
      {"(منظر) 12", {{"(منظر) ", true}, {"12", false}}},  // Western digits are strong, not Arabic
      {"منظر ۱۲", {{"منظر ۱۲", true}}},                     // Urdu digits are Arabic script
      {"", {}},
  };
  for (const auto& c : cases) {
    const auto spans = field::script_runs(c.text, kFigtree, 12);
    // Stops the test on a mismatch, since the loop below indexes the expected runs by span number.
    ASSERT_EQ(spans.size(), c.runs.size()) << c.text;
    for (std::size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(spans[i].text, c.runs[i].text) << c.text;
      EXPECT_EQ(spans[i].font->family, c.runs[i].arabic ? "Noto Sans Arabic" : "Figtree") << c.text;
      EXPECT_EQ(*spans[i].size, c.runs[i].arabic ? 14.f : 12.f) << c.text;
    }
  }
  // The enlargement is not one fixed factor: 14/12 is about 1.17, while 17.5/16 is about 1.09.
  EXPECT_EQ(field::arabic_run_size(12), 14.f);
  EXPECT_EQ(field::arabic_run_size(16), 17.5f);
}

FieldParagraph paragraph(const std::string& text) {
  FieldParagraph p;
  field::build_run_paragraph(p, {text, kFigtree, 16, gui::LineHeight::pixels(20.8f), 20.8f}, *shipped_fonts());
  return p;
}

TEST(FieldRuns, ParagraphReusedWhileItsInputsStay) {
  FieldParagraph p = paragraph("abc");
  // The address of the inner paragraph tells reuse from a rebuild.
  const auto* first = p.paragraph.get();
  field::build_run_paragraph(p, {"abc", kFigtree, 16, gui::LineHeight::pixels(20.8f), 20.8f}, *shipped_fonts());
  EXPECT_EQ(p.paragraph.get(), first);
  // Only the last input differs, 30 instead of 20.8, and that alone must force a new paragraph.
  field::build_run_paragraph(p, {"abc", kFigtree, 16, gui::LineHeight::pixels(20.8f), 30.f}, *shipped_fonts());
  EXPECT_NE(p.paragraph.get(), first);
}

TEST(FieldRuns, CaretAtTheEndsOfEitherDirection) {
  const FieldParagraph ltr = paragraph("abc");
  const auto ltr_clusters = ltr.paragraph->first_line_clusters();
  EXPECT_FLOAT_EQ(field::measure_cursor_and_scroll_offset(ltr, 500, 3, FieldAlignment::Left).x,
                  ltr_clusters.back().x + ltr_clusters.back().width);
  EXPECT_FLOAT_EQ(field::measure_cursor_and_scroll_offset(ltr, 500, 0, FieldAlignment::Left).x, 0);

  const FieldParagraph rtl = paragraph("کتاب");
  const auto clusters = rtl.paragraph->first_line_clusters();
  // Finds the cluster that ends last in the text, whatever order the clusters are listed in.
  const gui::Cluster* last = &clusters.front();
  for (const auto& c : clusters)
    if (c.end >= last->end) last = &c;
  const auto end = field::measure_cursor_and_scroll_offset(rtl, 500, 4, FieldAlignment::Left);
  EXPECT_FLOAT_EQ(end.x, last->x);  // the left edge of the last cluster
  const auto start = field::measure_cursor_and_scroll_offset(rtl, 500, 0, FieldAlignment::Left);
  EXPECT_NEAR(start.x, rtl.paragraph->min_width(), 0.5f);  // right to left starts at the right
  EXPECT_GT(start.x, end.x);
}

TEST(FieldRuns, AlignmentAndScroll) {
  struct Case {
    float box, min;
    FieldAlignment alignment;
    float offset;
  };
  // A box of 100 and text of 40 leave 60 free: centring takes 30, right alignment 60. Text of 140
  // pins left and centre to 0, and right to -40, so that its end stays visible.
  for (const auto& c : std::vector<Case>{{100, 40, FieldAlignment::Left, 0},
                                         {100, 40, FieldAlignment::Center, 30},
                                         {100, 40, FieldAlignment::Right, 60},
                                         {100, 140, FieldAlignment::Left, 0},
                                         {100, 140, FieldAlignment::Center, 0},
                                         {100, 140, FieldAlignment::Right, -40}})
    EXPECT_FLOAT_EQ(field::alignment_offset(c.box, c.min, c.alignment), c.offset) << c.box << " " << c.min;

  const FieldParagraph narrow = paragraph("abc");
  EXPECT_EQ(field::measure_cursor_and_scroll_offset(narrow, 300, 1, FieldAlignment::Right).scroll, 0);
  EXPECT_EQ(field::measure_cursor_and_scroll_offset(narrow, 300, 3, FieldAlignment::Left).scroll, 0);

  const FieldParagraph wide = paragraph(std::string(40, 'w'));
  const float m = wide.paragraph->min_width();
  // The scroll checks below mean something only if the text overflows the box of 100.
  ASSERT_GT(m, 200);
  const auto left_end = field::measure_cursor_and_scroll_offset(wide, 100, 40, FieldAlignment::Left);
  // Scrolling keeps 5 pixels beyond the caret: a caret at 400 in a box of 100 scrolls by 305.
  EXPECT_FLOAT_EQ(left_end.scroll, left_end.x + 5 - 100);
  const auto right_start = field::measure_cursor_and_scroll_offset(wide, 100, 0, FieldAlignment::Right);
  // Right-aligned text rests with its end showing, so reaching its start takes a negative scroll:
  // a width of 400 gives -305.
  EXPECT_FLOAT_EQ(right_start.scroll, std::min(0.f, 100 - m + 0 - 5));
  const auto right_end = field::measure_cursor_and_scroll_offset(wide, 100, 40, FieldAlignment::Right);
  EXPECT_EQ(right_end.scroll, 0);  // the right end already shows
}

TEST(FieldRuns, PointToGraphemeClampsToTheText) {
  // The accent shares a grapheme with b, so the text has three graphemes and the largest index is
  // 3.
  const FieldParagraph p = paragraph("ab\u0301c");
  EXPECT_EQ(field::grapheme_at(p, 20.8f, "ab\u0301c", 0, 1), 0u);
  EXPECT_EQ(field::grapheme_at(p, 20.8f, "ab\u0301c", 0, 999), 3u);
  EXPECT_EQ(field::grapheme_at(p, 20.8f, "ab", 0, 999), 2u);  // a shown text shorter than the paragraph
}

}  // namespace
}  // namespace qirt
