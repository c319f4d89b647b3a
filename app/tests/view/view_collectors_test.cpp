/*
 * Checks the functions that gather flat lists from a script or a typeset page: scenes, bookmarks,
 * comments, title fields, match counts, lowercase characters, selection spans, row heights and the
 * lines of each page band. Small scripts come from the two builders at the top, whose fixed layout
 * makes the expected block numbers easy to work out. Some results point into their input instead
 * of copying it, so the script or layout has to stay alive and unchanged while they are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../support/fixture.hpp"
#include "app/state/raster_cache.hpp"
#include "app/view/collectors.hpp"

namespace qirt::view {
namespace {

Block block(BlockKind kind, std::string text, bool bookmark = false) {
  Block b;
  b.kind = kind;
  b.text = std::move(text);
  b.bookmark = bookmark;
  return b;
}

// Block 0 is always an action line, and each scene then adds a heading and an action. Scene k,
// counted from 0, therefore has its heading at block 2k + 1, and an empty list still gives one
// block.
Script headings(std::vector<std::pair<std::string, bool>> scenes) {
  Script s;
  s.blocks.push_back(block(BlockKind::Action, "Before any scene."));
  for (auto& [text, bookmark] : scenes) {
    s.blocks.push_back(block(BlockKind::SceneHeading, text, bookmark));
    s.blocks.push_back(block(BlockKind::Action, "Something happens."));
  }
  return s;
}

TEST(Collectors, ScenesAndBookmarks) {
  const Script script = headings({{"INT. A - DAY", false}, {"INT. B - DAY", true}, {"INT. C - DAY", false},
                                  {"INT. D - DAY", false}, {"INT. E - DAY", true}});
  const std::vector<SceneRef> scenes = collect_scenes(script);
  ASSERT_EQ(scenes.size(), 5u);
  // The index is a block number while the ordinal counts scenes from 1: the second scene's heading
  // is block 3.
  EXPECT_EQ(scenes[1].index, 3u);
  EXPECT_EQ(scenes[1].ordinal, 2u);
  const std::vector<std::size_t> marked = main::collect_bookmarked_scenes(scenes, script.blocks);
  // Bookmarks are given as positions in the scene list, not as blocks. The marked headings are
  // blocks 3 and 9, but the result is 1 and 4.
  EXPECT_EQ(marked, (std::vector<std::size_t>{1, 4}));

  // With no current scene, a step forward starts at the first bookmark and a step back at the
  // last.
  struct Case { std::optional<std::size_t> current; bool forward; std::optional<std::size_t> to; } cases[] = {
      {2, true, 4}, {2, false, 1},              // between the two
      {4, true, 1}, {4, false, 1},              // on the last one: only a later bookmark counts, so wrap
      {1, false, 4},                            // on the first one going back wraps to the last
      {std::nullopt, true, 1}, {std::nullopt, false, 4}};
  // The 99 only labels a failure when there is no current scene.
  for (const Case& c : cases)
    EXPECT_EQ(main::bookmark_after_step(marked, c.current, c.forward), c.to) << c.current.value_or(99) << c.forward;
  // Without bookmarks there is nothing to wrap to, so no scene comes back even though a current
  // one was given.
  EXPECT_FALSE(main::bookmark_after_step({}, 2, true));

  const Script none = headings({});
  EXPECT_TRUE(collect_scenes(none).empty());
  EXPECT_TRUE(main::collect_bookmarked_scenes(collect_scenes(none), none.blocks).empty());
}

TEST(Collectors, CommentEntriesBlockByBlock) {
  Script script = headings({{"INT. A - DAY", false}});
  // The comments are put in place before collecting, because the entries hold their addresses and
  // a later assignment could move them.
  script.blocks[0].comments = {Comment{"", "one", "", "2024-03-05", false}, Comment{"", "two", "", "2024-03-05", true}};
  script.blocks[2].comments = {Comment{"", "three", "", "2024-03-06", false}};
  const std::vector<palette::CommentEntry> entries = palette::collect_comment_entries(script.blocks);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (palette::CommentEntry{0, 0, &script.blocks[0].comments[0]}));
  EXPECT_EQ(entries[1], (palette::CommentEntry{0, 1, &script.blocks[0].comments[1]}));
  // Block 1 has no comments and leaves no entry, so the third entry goes straight to block 2.
  EXPECT_EQ(entries[2].block, 2u);
  EXPECT_EQ(entries[2].comment->text, "three");
}

TEST(Collectors, TitleFieldsInReadingOrder) {
  // The index is the field's own number and is what the final order lists. It is unrelated to the
  // field's place in the vector.
  auto field = [](float x, float y, std::uint64_t index) {
    DisplayItem d;
    d.kind = DisplayItemKind::TitleField;
    d.x = x, d.y = y, d.index = index;
    return d;
  };
  DisplayItem text;
  text.kind = DisplayItemKind::Text;
  // Fields 3 and 4 test signed zero, and fields 5 and 6 have NaN in y and in x. The text item must
  // be left out.
  std::vector<DisplayItem> items{field(300, 700, 0), text, field(72, 700, 1), field(200, 100, 2),
                                 field(10, -0.0f, 3), field(5, 0.0f, 4), field(1, NAN, 5), field(NAN, 100, 6)};
  std::vector<title_page::FieldPlace> places = title_page::collect_laid_out_fields(items);
  ASSERT_EQ(places.size(), 7u) << "title-field items only";
  // std::sort needs a consistent ordering. A plain comparison would make NaN equal to every number
  // and break that, so the comparator has to give it a definite place.
  std::sort(places.begin(), places.end(), title_page::reads_before);
  std::vector<std::size_t> order;
  for (const auto& p : places) order.push_back(p.field);
  // −0 and 0 share a line (ordered by x); a NaN coordinate goes after the real ones.
  EXPECT_EQ(order, (std::vector<std::size_t>{4, 3, 2, 6, 1, 0, 5}));
}

TEST(Collectors, EpisodeMatchCountsLeaveOutEpisodesWithoutMatches) {
  const Script first = headings({{"INT. TEA STALL - DAY", false}, {"EXT. TEA GARDEN - DAY", false}});
  const Script second = headings({{"INT. ROAD - DAY", false}});
  // The first number is the episode's own and has a gap at 1, so the result must carry it over and
  // not count positions in the list.
  const std::vector<find::EpisodeScript> episodes{{0, &first}, {2, &second}, {3, &first}};
  const std::vector<find::EpisodeMatches> counts = find::collect_episode_match_counts(episodes, "tea", FindOptions{});
  // The lowercase query finds TEA in two headings, so the default options ignore case. Episode 2
  // has no match and is dropped, not listed with 0.
  EXPECT_EQ(counts, (std::vector<find::EpisodeMatches>{{0, 2}, {3, 2}}));
  EXPECT_TRUE(find::collect_episode_match_counts(episodes, "nowhere", FindOptions{}).empty());
}

TEST(Collectors, LowercaseCharactersOnePerCharacter) {
  struct Case { std::string text; std::u32string lower; } cases[] = {
      {"ZaRA", U"zara"},
      {"\u00C0B", U"\u00E0b"},
      {"e\u0301", U"e\u0301"},         // a letter and its combining mark: two entries
      {"\u0130", U"i"},                // the first character of a longer mapping
      {"\u0632\u0627\u0631\u0627", U"\u0632\u0627\u0631\u0627"},  // no case: unchanged
      {"", U""}};
  for (const Case& c : cases) {
    const std::vector<char32_t> got = palette::collect_lowercase_chars(c.text);
    EXPECT_EQ(std::u32string(got.begin(), got.end()), c.lower) << c.text;
  }
}

TEST(Collectors, SelectionSpansOfOverlappingRunsOnly) {
  // A cluster holds its start, end, x and width, so these three cover 0 to 20, 20 to 35 and 35 to
  // 60.
  const std::vector<gui::Cluster> runs{{0, 3, 0, 20}, {3, 6, 20, 15}, {6, 9, 35, 25}};
  using Spans = std::vector<std::pair<float, float>>;
  // The selection from 2 cuts into the first cluster, and that cluster's full width is still
  // returned.
  EXPECT_EQ(field::collect_selection_spans(runs, 2, 6), (Spans{{0, 20}, {20, 35}})) << "a run starting at the end is out";
  EXPECT_EQ(field::collect_selection_spans(runs, 3, 4), (Spans{{20, 35}}));
  EXPECT_EQ(field::collect_selection_spans(runs, 9, 12), Spans{}) << "past the last run";
}

TEST(Collectors, SceneRowHeightsByTheDirectionOfThePlace) {
  Script script = headings({{"INT. TEA STALL - NIGHT", false}, {"اندر۔ چائے خانہ - رات", false}, {"کچھ بھی", false},
                            {"INT. چائے خانہ - NIGHT", false}});
  // Only the first place is Latin. The last scene has an English prefix and time but an Urdu
  // place, and that place decides its 54.
  EXPECT_EQ(scene_row_heights(collect_scenes(script), script.vocabulary), (std::vector<float>{50, 54, 54, 54}));
}

TEST(Collectors, BandContentsCountALineForEveryBandItReaches) {
  Typesetter typesetter = testing::shipped_typesetter();
  Script script;
  for (int i = 0; i < 40; ++i)
    script.blocks.push_back(block(BlockKind::Action, "The tea seller counts his coins again, line " + std::to_string(i)));
  const TypesetScript layout = typeset::typeset_script(script, typesetter);
  const std::vector<gpu::BandContents> bands = gpu::collect_band_contents(layout);
  ASSERT_EQ(bands.size(), layout.pages.size());
  // A page is cut into eight bands of equal height.
  const float h = layout.page_height / 8;
  std::size_t in_two = 0, lines = 0;
  for (const DisplayItem& item : layout.pages[0].items) {
    const ShapedText* text = layout.layouts[item.layout].get();
    // An item may name an end line beyond the lines its text has, so the range is cut to the real
    // count.
    for (std::uint64_t l = item.first_line; l < std::min<std::uint64_t>(item.end_line, text->line_count()); ++l) {
      ++lines;
      // Line positions are relative to their text, and adding the item's y turns them into page
      // positions.
      const float top = text->line(l).top + item.y, bottom = text->line(l).bottom + item.y;
      std::size_t reached = 0;
      for (std::size_t b = 0; b < 8; ++b) {
        const float band_top = static_cast<float>(b) * h;
        // A band reaches 28 beyond each of its edges. A line starting 5 above the edge between
        // bands 0 and 1 therefore belongs to both.
        const bool meets = top <= band_top + h + 28 && bottom >= band_top - 28;
        const gpu::BandLine line{text, l, item.x, item.y};
        // The exact count catches a line listed twice in one band as well as one that is missing.
        EXPECT_EQ(std::count(bands[0][b].begin(), bands[0][b].end(), line), meets ? 1 : 0) << l << " band " << b;
        reached += meets;
      }
      in_two += reached >= 2;
    }
  }
  // With no items on the page, the loops above would pass without checking anything.
  EXPECT_GT(lines, 20u);
  EXPECT_GT(in_two, 0u) << "lines near a band's edge belong to both bands";
  EXPECT_EQ(main::band_signatures(layout).size(), layout.pages.size());
}

}  // namespace
}  // namespace qirt::view
