/*
 * Checks which markers and highlight rectangles the page view collects for the pages in a window,
 * and how few layout questions that takes. Each test typesets a generated script, picks a page
 * window and compares the collectors' output with positions or page numbers read straight from the
 * layout. The counting geometry stands between a collector and the layout: it notes the block of
 * every question and passes the question on, so a test can compare the notes with the blocks near
 * the window. Its list only grows, so the order of calls on one geometry matters to the counts.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../support/fixture.hpp"
#include "app/view/page_markers.hpp"
#include "app/view/page_window.hpp"
#include "qirt/layout/page_labels.hpp"

namespace qirt::view {
namespace {

// Counts the layout questions and the blocks they are asked for.
struct CountingGeometry : MarkerGeometry {
  using MarkerGeometry::MarkerGeometry;
  // Mutable because the overridden questions are const. Repeated questions about one block stay as
  // separate entries, which the exact totals in the tests rely on.
  mutable std::vector<std::size_t> asked;
  std::optional<CaretRect> start_caret(std::size_t block) const override {
    asked.push_back(block);
    return MarkerGeometry::start_caret(block);
  }
  // Notes one entry per match, however many rectangles the match gives.
  std::vector<HighlightRect> range_rects(const FindMatch& match) const override {
    asked.push_back(match.block);
    return MarkerGeometry::range_rects(match);
  }
};

Block block(BlockKind kind, std::string text) {
  Block b;
  b.kind = kind;
  b.text = std::move(text);
  return b;
}

// Scenes of a heading and two long actions, as many as `scenes`.
Script scenes_script(std::size_t scenes, std::string heading = "INT. STATION - NIGHT") {
  Script s;
  const std::string action =
      "The rain keeps falling on the tin roof of the old station while the last train waits, its lamps "
      "throwing long yellow bars across the wet platform and the tea seller counting his coins again.";
  // Scene i takes blocks 3i to 3i + 2, so headings stand at multiples of three: 0, 3 and 6 for
  // three scenes.
  for (std::size_t i = 0; i < scenes; ++i) {
    s.blocks.push_back(block(BlockKind::SceneHeading, heading));
    s.blocks.push_back(block(BlockKind::Action, action));
    s.blocks.push_back(block(BlockKind::Action, action));
  }
  return s;
}

TEST(HeadingMarkers, BesideTheFirstLineOnTheReadingSide) {
  Typesetter typesetter = testing::shipped_typesetter();
  Script script = scenes_script(3);
  script.blocks[3].text = "   ";  // a blank heading gets no marker
  const TypesetScript layout = typeset::typeset_script(script, typesetter);
  const PageWindow window{0, 3};
  const std::vector<BlockMarker> near = collect_heading_markers(script.blocks, window, layout, Language::English, 20);
  const std::vector<BlockMarker> far = collect_heading_markers(script.blocks, window, layout, Language::English, 54);
  // Headings 0 and 6 remain of the three; block 3 holds only spaces.
  ASSERT_EQ(near.size(), 2u);
  EXPECT_EQ(near[0].block, 0u);
  EXPECT_EQ(near[1].block, 6u);
  const std::optional<CaretRect> caret = locate::caret_rect(layout, 0, 0);
  ASSERT_TRUE(caret);
  EXPECT_NEAR(near[0].x, caret->x - 20, 0.5f) << "20 points before the heading's start";
  // The last argument is the distance from the heading, so going from 20 to 54 moves the marker 34
  // further left.
  EXPECT_FLOAT_EQ(far[0].x, near[0].x - 34) << "scene numbers push it to 54";
  EXPECT_FLOAT_EQ(near[0].y, (caret->top + caret->bottom) / 2);
  EXPECT_EQ(near[0].page, caret->page);

  Script urdu = scenes_script(1, "اندر۔ اسٹیشن - رات");
  urdu.settings.language = Language::Urdu;
  const TypesetScript urdu_layout = typeset::typeset_script(urdu, typesetter);
  const std::vector<BlockMarker> rtl = collect_heading_markers(urdu.blocks, window, urdu_layout, Language::Urdu, 20);
  ASSERT_EQ(rtl.size(), 1u);
  const std::optional<CaretRect> start = locate::caret_rect(urdu_layout, 0, 0);
  ASSERT_TRUE(start);
  // The same distance counts with the opposite sign here, since reading starts at the right.
  EXPECT_NEAR(rtl[0].x, start->x + 20, 0.5f) << "after the right end of a right-to-left heading";

  EXPECT_TRUE(collect_heading_markers({}, window, layout, Language::English, 20).empty());
  // Three scenes have blocks 0 to 8, so 99 is past the end and gives no point instead of failing.
  EXPECT_FALSE(block_anchor_point(layout, Language::English, 20, 99, Block{})) << "no such block";
}

TEST(PageMarkers, AnEmptyScriptGivesThreeEmptyLists) {
  Typesetter typesetter = testing::shipped_typesetter();
  const Script empty;
  const TypesetScript layout = typeset::typeset_script(empty, typesetter);
  EXPECT_TRUE(collect_heading_markers(empty.blocks, {0, 3}, layout, Language::English, 20).empty());
  EXPECT_TRUE(collect_comment_markers(empty.blocks, {0, 3}, layout, 30).empty());
  EXPECT_TRUE(collect_alternate_markers(empty.blocks, {0, 3}, layout, 52, false).empty());
}

TEST(VisibleMatchRects, OnlyMatchesOnTheWindowsPagesAndOneAtATime) {
  Typesetter typesetter = testing::shipped_typesetter();
  const Script script = scenes_script(60);
  const TypesetScript layout = typeset::typeset_script(script, typesetter);
  ASSERT_GT(layout.pages.size(), 8u);
  std::vector<FindMatch> matches;
  // One match in every block, over the range 4 to 8; each generated text is longer than that.
  for (std::size_t b = 0; b < script.blocks.size(); ++b) matches.push_back({b, 4, 8});
  const PageWindow window{3, 6};

  CountingGeometry geometry(layout);
  VisibleMatchRects walk = visible_match_rects(matches, window, geometry);
  const std::optional<HighlightRect> first = walk.next();
  ASSERT_TRUE(first);
  ASSERT_EQ(geometry.asked.size(), 1u) << "the first rectangle asks for the first visible match only";
  EXPECT_TRUE(window.holds_block_on(typeset::page_of_block(layout, geometry.asked[0])));

  // The first rectangle was already taken from the walk, and all() gives only what is left, so it
  // is put back in front to compare the whole sequence.
  std::vector<HighlightRect> rects{*first};
  for (const HighlightRect& r : walk.all()) rects.push_back(r);
  std::size_t visible = 0;
  // Adds 1 for each match on a held page and 0 for the others.
  for (const FindMatch& m : matches) visible += window.holds_block_on(typeset::page_of_block(layout, m.block));
  EXPECT_EQ(geometry.asked.size(), visible);
  // Built without the walk, from the layout's own selection rectangles in match order, so both
  // content and order are compared.
  std::vector<HighlightRect> expected;
  for (const FindMatch& m : matches)
    if (window.holds_block_on(typeset::page_of_block(layout, m.block)))
      for (const HighlightRect& r : locate::selection_rects(layout, m.block, 4, m.block, 8)) expected.push_back(r);
  EXPECT_EQ(rects, expected);
  EXPECT_FALSE(walk.next()) << "the walk stays at its end";
}

// On a long script the markers ask the layout only about the blocks on the
// window's pages (and the page before), whatever the script's length.
TEST(PageMarkers, LayoutQueriesOnlyForBlocksNearTheWindow) {
  Typesetter typesetter = testing::shipped_typesetter();
  Script script = scenes_script(520);
  const Comment open{"", "Check", "", "2024-03-05", false};
  // Every block gets one unresolved comment and one alternate, so each block near the window must
  // give exactly one marker of either sort.
  for (Block& b : script.blocks) {
    b.comments = {open};
    b.alternates = {Alternate{"Other", {}}};
  }
  const TypesetScript layout = typeset::typeset_script(script, typesetter);
  ASSERT_GE(layout.pages.size(), 120u);

  const float stride = 1000;
  // Scrolled to 60100 with pages 1000 apart, the view begins on page 60 counted from zero; the
  // window begins one page earlier, at 59.
  const PageWindow window = visible_page_window(60 * stride + 100, 900, stride, layout.pages.size());
  EXPECT_EQ(window, (PageWindow{59, 63}));
  std::set<std::size_t> near_blocks;
  for (std::size_t b = 0; b < script.blocks.size(); ++b)
    if (window.holds_block_on(typeset::page_of_block(layout, b))) near_blocks.insert(b);
  ASSERT_FALSE(near_blocks.empty());

  // The three collectors share this geometry, so their questions add up in one list.
  CountingGeometry geometry(layout);
  const std::size_t comments = collect_comment_markers(script.blocks, window, geometry, 582).size();
  const std::size_t alternates = collect_alternate_markers(script.blocks, window, geometry, 560, false).size();
  const std::size_t headings = collect_heading_markers(script.blocks, window, geometry, Language::English, 20).size();
  EXPECT_EQ(comments, near_blocks.size());
  EXPECT_EQ(alternates, near_blocks.size());
  EXPECT_GT(headings, 0u);
  for (const std::size_t b : geometry.asked) EXPECT_TRUE(near_blocks.count(b)) << "asked about block " << b;
  // One question per near block for comments, one for alternates, and one per heading marker. With
  // 30 near blocks and 10 headings that makes 70; asking about action blocks while collecting
  // headings would exceed it.
  EXPECT_EQ(geometry.asked.size(), 2 * near_blocks.size() + headings);
}

}  // namespace
}  // namespace qirt::view
