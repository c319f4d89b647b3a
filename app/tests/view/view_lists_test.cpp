/*
 * Checks the numbers and rows behind the scene dots, the read-through progress, the reports and
 * the markers beside the pages. Plain calculations run through tables of inputs and expected
 * results. Drawn rows go through a harness that lays them out, records their shapes and text, and
 * collects the messages a click sends. The marker tests typeset a script first, because markers
 * are chosen by the page on which the layout puts each block.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../support/fixture.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/view/page_markers.hpp"
#include "app/view/page_window.hpp"
#include "app/view/progress_lines.hpp"
#include "app/view/report_cells.hpp"
#include "app/view/scene_lists.hpp"
#include "app/view/icons.hpp"
#include "app/state/messages/episodes.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/layout/page_labels.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

TEST(SceneDots, StepAndCount) {
  // A plan is the step between dots and then their number. Up to 32 scenes get a dot each; above
  // that the step grows so that 32 dots are enough. At 33 scenes and step 2 there are 17 dots, the
  // last for a single scene, and no scenes give a step of zero.
  struct Case { std::uint32_t scenes; SceneDotPlan plan; } cases[] = {
      {40, {2, 20}}, {32, {1, 32}}, {33, {2, 17}}, {2, {1, 2}}, {1000, {32, 32}}, {0, {0, 0}}};
  for (const Case& c : cases) EXPECT_EQ(scene_dot_plan(c.scenes), c.plan) << c.scenes;
  EXPECT_TRUE(scene_dots(0, 5, 1, false).empty()) << "no step, no dots";
}

TEST(SceneDots, DotGoesToTheFirstSceneOfItsRangeAndMarksTheHighlighted) {
  // With step 2, dot k stands for scenes 2k and 2k + 1, counted from zero. The highlighted scene 7
  // thus falls to dot 3, which is drawn 18 wide instead of 10.
  testing::ViewHarness h([] { return gui::row(scene_dots(2, 20, 7, false)); });
  EXPECT_FLOAT_EQ(h.layout().size.width, 20 * 24);
  gui::RecordingRenderer r = h.draw();
  std::vector<gui::Rectangle> bars;
  // The bars are picked out by their height of 2, so a change to that height must be made here
  // too.
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.height == 2) bars.push_back(q.bounds);
  ASSERT_EQ(bars.size(), 20u);
  for (std::size_t k = 0; k < 20; ++k) EXPECT_FLOAT_EQ(bars[k].width, k == 3 ? 18 : 10) << k;
  // Aims at the middle of dot 3 in its cell of 24. The message names scene 6, the first of the
  // range, and not the highlighted 7.
  h.click({3 * 24 + 12, 4});
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::GoToScene{6}));
}

TEST(ProgressLines, SegmentsShareTheLines) {
  using readthrough::SegmentLines;
  // Ranges include both ends. Ten lines in three segments start at 0, 10 / 3 = 3 and 20 / 3 = 6,
  // rounded down, so the last takes the extra line. With two lines for three segments a line is
  // shared, so that no segment is empty. The first line just shifts the result.
  struct Case { std::uint32_t first, lines, n; std::vector<SegmentLines> segments; } cases[] = {
      {0, 10, 3, {{0, 2}, {3, 5}, {6, 9}}},
      {0, 2, 3, {{0, 0}, {0, 0}, {1, 1}}},
      {40, 10, 3, {{40, 42}, {43, 45}, {46, 49}}}};
  for (const Case& c : cases)
    for (std::uint32_t i = 0; i < c.n; ++i)
      EXPECT_EQ(readthrough::progress_segment_lines(c.first, c.lines, c.n, i), c.segments[i]) << c.lines << " " << i;
  EXPECT_FALSE(readthrough::progress_segment_lines(0, 10, 0, 0)) << "no segments, none drawn";
  using readthrough::SegmentState;
  // Without a current line the segment counts as still ahead. Otherwise the state depends on
  // whether the line lies before, inside or after the range, both ends being inside.
  EXPECT_EQ(readthrough::progress_segment_state({3, 5}, std::nullopt), SegmentState::Ahead);
  EXPECT_EQ(readthrough::progress_segment_state({3, 5}, 4), SegmentState::Current);
  EXPECT_EQ(readthrough::progress_segment_state({3, 5}, 6), SegmentState::Read);
  EXPECT_EQ(readthrough::progress_segment_state({3, 5}, 1), SegmentState::Ahead);
}

TEST(ReportCells, CsvFieldsQuoteOnlyWhatNeedsIt) {
  // Commas, quotes, line feeds and carriage returns call for quoting, and inner quotes are
  // doubled. A lone quote therefore becomes four: two around it and two for itself. An empty cell
  // stays empty, without quotes.
  const std::vector<std::string> cells{"plain", "say \"hi\"", "a,b", "two\nlines", "cr\r", "", "\""};
  const std::vector<std::string> fields{"plain", "\"say \"\"hi\"\"\"", "\"a,b\"", "\"two\nlines\"", "\"cr\r\"", "",
                                        "\"\"\"\""};
  EXPECT_EQ(report::csv_field(cells), fields);
}

TEST(ReportCells, EpisodeRangesAndShares) {
  // A range that starts and ends at the same episode is written as one number, without a dash.
  EXPECT_EQ(report::episode_range_text({{1, 3}, {5, 5}}, false), (std::vector<std::string>{"1\u20133", "5"}));
  EXPECT_EQ(report::episode_range_text({{1, 3}}, true), (std::vector<std::string>{"\u06F1\u2013\u06F3"}));
  // Shares are in thousandths, so half is 500. A tiny positive share is raised to 12: 0.0004 would
  // round to nothing and its bar would vanish. Zero, negative and NaN values give 0, and a total
  // of zero gives the largest 16-bit number.
  struct Case { float value, total; std::uint16_t portion; } cases[] = {
      {0.0004f, 1, 12}, {0.5f, 1, 500}, {1, 1, 1000}, {0, 1, 0}, {-1, 1, 0}, {1, 0, 65535}, {NAN, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(report::share_portion(c.value, c.total), c.portion) << c.value;
  // The end is exclusive: index 4 has a count of 2 but is left out of the range from 1 to 4. An
  // end past the list, such as 9 for two counts, is cut to its size.
  EXPECT_EQ(report::collect_episodes_with_character({0, 3, 0, 1, 2}, 1, 4), (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(report::collect_episodes_with_character({1, 1}, 0, 9), (std::vector<std::size_t>{0, 1}));
}

TEST(ReportCells, SceneNotesOnlyOnHeadingsWithText) {
  Script script;
  script.blocks = {Block{BlockKind::SceneHeading, "INT. ONE - DAY"}, Block{BlockKind::Action, "Tea."},
                   Block{BlockKind::SceneHeading, "EXT. TWO - NIGHT"}, Block{BlockKind::SceneHeading, "THREE"},
                   Block{BlockKind::SceneHeading, "INT. FOUR - DAY"}};
  script.blocks[0].note = " \n\t ";              // blank: none
  script.blocks[1].note = "on an action block";  // not a heading
  script.blocks[2].note = "  rain all night";
  script.blocks[4].note = "last";
  // The first number counts the headings from zero, including those without a note: THREE is
  // counted, so FOUR is 3. The last two numbers equal the heading's block index here. The note's
  // leading spaces do not keep it out.
  EXPECT_EQ(report::collect_scene_notes(script),
            (std::vector<report::SceneNoteEntry>{{1, "EXT. TWO - NIGHT", 2, 2}, {3, "INT. FOUR - DAY", 4, 4}}));
  EXPECT_TRUE(report::collect_scene_notes(Script{}).empty());
}

TEST(ReportCells, RowCellsTakeTheirColumnsWidthsAndReadingSide) {
  // The fixed column takes 40 of the 400, and the remaining 360 is split into 1 + 3 portions of
  // 90. This gives boxes of 90 and 270.
  const std::vector<ColumnWidth> widths = {ColumnWidth::fixed(40), ColumnWidth::portion(1),
                                                   ColumnWidth::portion(3)};
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    const auto build = [&] {
      std::vector<gui::Element> cells = report::header_cells({"A", "B", "C", "D"});  // one cell too many
      EXPECT_EQ(cells.size(), 4u);
      gui::Flex row = gui::row(report::fit_row_cells(std::move(cells), widths, urdu));
      row.width(gui::Length::fill());
      return gui::Element(std::move(row));
    };
    testing::ViewHarness h(build, {400, 100});
    const gui::RecordingRenderer r = h.draw();
    ASSERT_EQ(r.paragraphs().size(), 3u) << "cells past the widths are left out";
    const gui::RecordedParagraph* b = testing::paragraph_with(r, "B");
    const gui::RecordedParagraph* c = testing::paragraph_with(r, "C");
    ASSERT_TRUE(b && c);
    // Boxes 40, 90 and 270 wide from the left; Urdu cells at each box's right edge.
    EXPECT_NEAR(b->origin.x, urdu ? 130 - b->ink.width : 40, 3.0f) << urdu;
    // Right-aligned text starts at the box's right edge less its own ink width. The tolerance of 3
    // covers the gap between the text's origin and its ink.
    EXPECT_NEAR(c->origin.x, urdu ? 400 - c->ink.width : 130, 3.0f) << urdu;
    EXPECT_TRUE(testing::same_colour(r.paragraphs()[0].color, view::palette_colour(10))) << "muted header text";
  }
}

TEST(ReportCells, EpisodePipsTintByCountAndOpenTheirEpisode) {
  // The counts belong to episodes 5, 6 and 7, and 4 is the highest count, against which the tint
  // is measured.
  testing::ViewHarness h([] { return gui::row(report::episode_cells({4, 0, 1}, 5, 4)); });
  const gui::RecordingRenderer r = h.draw();
  std::vector<gui::RecordedQuad> pips;
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.width == 10 && q.bounds.height == 14) pips.push_back(q);
  ASSERT_EQ(pips.size(), 3u);
  EXPECT_NEAR(pips[0].background.color.a, 1.0f, 1e-4f);
  EXPECT_EQ(pips[1].background.kind, gui::Background::Kind::None) << "absent: outlined, unfilled";
  EXPECT_TRUE(testing::same_colour(pips[1].border.color, view::palette_colour(7)));
  // The tint runs from a base of 0.25 up to 1 in proportion to the count: 1 of 4 gives 0.25 +
  // 0.1875 = 0.4375, and 4 of 4 gives 1. The base keeps a single appearance visible.
  EXPECT_NEAR(pips[2].background.color.a, 0.25f + 0.75f / 4, 1e-4f);
  h.click({pips[1].bounds.x + 5, pips[1].bounds.y + 7});
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::SwitchEpisode{6})) << "an empty pip still opens its episode";
}

TEST(ReportCells, ChartSegmentsOnlyForValuesAboveZero) {
  const std::vector<report::ChartItem> items = {{"a", 3, 11}, {"b", 0, 26}, {"c", -1, 28}, {"d", 1, 7}};
  EXPECT_EQ(report::chart_segments(items, 4).size(), 2u);
  // A total just above zero does not bring a segment by itself; the item's value of 0 still leaves
  // it out.
  EXPECT_TRUE(report::chart_segments({{"a", 0, 11}}, 1.1920929e-7f).empty());
}

TEST(PageWindow, OnePageBeforeTwoAfterNeverPastTheEnd) {
  const float stride = 1000;
  // The window's end is exclusive. At 118500 the first page on screen has index 118, so the window
  // starts one before it at 117. Two pages after the last visible one would run past the script,
  // so the end is cut to 120.
  struct Case { float y, v; std::size_t pages; PageWindow window; } cases[] = {
      {0, 800, 120, {0, 3}},        // at the top the page before the first is none
      {5032, 800, 120, {4, 8}},     // pages 5 and 6 on screen
      {118500, 800, 120, {117, 120}},
      {0, 800, 2, {0, 2}},
      {0, 800, 0, {0, 0}}};
  for (const Case& c : cases) EXPECT_EQ(visible_page_window(c.y, c.v, stride, c.pages), c.window) << c.y;
  // A stride that is not a number still gives a small, bounded window.
  EXPECT_EQ(visible_page_window(0, 800, NAN, 10), (PageWindow{0, 2}));
  // The window itself holds pages 4 to 7, and blocks that start on page 3 count as well. Page 8 is
  // the exclusive end. A block with no page is not held.
  const PageWindow w{4, 8};
  EXPECT_TRUE(w.holds_block_on(3)) << "its next page is in the window";
  EXPECT_FALSE(w.holds_block_on(2));
  EXPECT_FALSE(w.holds_block_on(8));
  EXPECT_FALSE(w.holds_block_on(std::nullopt));
}

// Makes blocks of about equal length with different texts, enough to fill a chosen number of
// pages.
Script long_script(std::size_t blocks) {
  Script s;
  for (std::size_t i = 0; i < blocks; ++i) {
    Block b;
    b.text = "The rain keeps falling on the tin roof of the old station, line " + std::to_string(i) + ".";
    s.blocks.push_back(b);
  }
  return s;
}

TEST(PageMarkers, OnlyBlocksNearTheWindowAndOpenCommentsOnly) {
  Typesetter typesetter = testing::shipped_typesetter();
  Script script = long_script(400);
  Comment open{"", "Check", "", "2024-03-05", false}, done{"", "Old", "", "2024-03-05", true};
  // Two comments per block, the resolved one first, check that a marker needs just one open
  // comment and that a block gets a single marker.
  for (std::size_t b = 0; b < script.blocks.size(); ++b) script.blocks[b].comments = {done, open};
  script.blocks[1].comments = {done, done};  // all resolved: no marker
  const TypesetScript layout = typeset::typeset_script(script, typesetter);
  ASSERT_GT(layout.pages.size(), 8u);
  const PageWindow window{4, 6};
  const std::vector<BlockMarker> markers = collect_comment_markers(script.blocks, window, layout, 500);
  ASSERT_FALSE(markers.empty());
  for (const BlockMarker& m : markers) {
    // The page is looked up in the layout and not taken from the marker, so the check does not
    // depend on the marker's own page.
    const std::size_t page = *typeset::page_of_block(layout, m.block);
    EXPECT_TRUE(page >= 3 && page < 6) << m.block << " on page " << page;
    EXPECT_FLOAT_EQ(m.x, 500);
  }
  // Every block of pages 3 to 5 has one, and only one.
  std::size_t expected = 0;
  // The test result is added as 0 or 1, so this counts the blocks the window accepts. All blocks
  // but the second have an open comment, and that one stands at the start, outside this window.
  for (std::size_t b = 0; b < script.blocks.size(); ++b) expected += window.holds_block_on(typeset::page_of_block(layout, b));
  EXPECT_EQ(markers.size(), expected);
  EXPECT_TRUE(collect_comment_markers(script.blocks, PageWindow{0, 1}, layout, 500).size() > 0);
  // This window covers the start of the script, where the second block would show if resolved
  // comments counted.
  for (const BlockMarker& m : collect_comment_markers(script.blocks, PageWindow{0, 1}, layout, 500))
    EXPECT_NE(m.block, 1u);
  // A page's share holds only its own markers.
  for (const BlockMarker& m : overlay::on_page(markers, 4)) EXPECT_EQ(m.page, 4u);
  EXPECT_TRUE(overlay::on_page(markers, 50).empty());
}

TEST(PageMarkers, AlternatesCountVersionsAndClampTheCurrentOne) {
  Typesetter typesetter = testing::shipped_typesetter();
  Script script = long_script(3);
  // The block's own text counts as a version besides its alternates, so two alternates give three
  // versions.
  script.blocks[0].alternates = {Alternate{"One", {}}, Alternate{"Two", {}}};
  script.blocks[0].alternate_at = 1;
  script.blocks[2].alternates = {Alternate{"Only", {}}};
  // With one alternate there are two versions, so the stored 9 is drawn as the last valid
  // position, 1.
  script.blocks[2].alternate_at = 9;  // stored past the end
  const TypesetScript layout = typeset::typeset_script(script, typesetter);
  // The block in the middle has no alternates and gets no marker, so the second marker belongs to
  // block 2.
  const std::vector<AlternatesMarker> markers = collect_alternate_markers(script.blocks, PageWindow{0, 3}, layout, 52, true);
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].block, 0u);
  EXPECT_EQ(markers[0].versions, 3u);
  EXPECT_EQ(markers[0].current, 1u);
  EXPECT_TRUE(markers[0].right_to_left);
  EXPECT_EQ(markers[1].versions, 2u);
  EXPECT_EQ(markers[1].current, 1u);
  // The layout passed here belongs to another script; with no blocks to walk through, the result
  // is empty all the same.
  EXPECT_TRUE(collect_alternate_markers(Script{}.blocks, PageWindow{0, 3}, layout, 52, false).empty());
}

}  // namespace
}  // namespace qirt::view
