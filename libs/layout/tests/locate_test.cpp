#include "qirt/layout/locate.hpp"

#include "layout_fixture.hpp"
#include "qirt/core/text.hpp"
#include "qirt/layout/typeset.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace qirt::locate {
namespace {

using testing::block;

Typesetter& typesetter() {
  static Typesetter t = testing::make_typesetter();
  return t;
}

// A bilingual script with wrapped English, wrapped Urdu and mixed lines.
Script mixed_script() {
  Script script;
  script.settings.language = Language::Bilingual;
  script.blocks = {
      block(BlockKind::SceneHeading, "INT. KITCHEN - NIGHT"),
      block(BlockKind::Action,
            "Amina stirs the pot while the radio plays an old song, and the rain keeps "
            "drumming on the tin roof above the little window."),
      block(BlockKind::Character, "عالیہ"),
      block(BlockKind::Dialogue, "میں کل صبح Karachi جاؤں گی اور پھر واپس آؤں گی، تم انتظار کرنا"),
      block(BlockKind::Action, "She says کل صبح and smiles."),
      block(BlockKind::Action, ""),
      block(BlockKind::Action, "The end."),
  };
  return script;
}

const TypesetScript& mixed() {
  static const TypesetScript ts = typeset::typeset_script(mixed_script(), typesetter());
  return ts;
}

// Every character boundary of a text.
std::vector<std::size_t> positions(const std::string& s) {
  std::vector<std::size_t> out;
  for (std::size_t at = 0;; at = text::next_char(s, at)) {
    out.push_back(at);
    if (at >= s.size()) break;
  }
  return out;
}

TEST(Locate, EveryCaretBoxMapsBackToItsPosition) {
  const TypesetScript& ts = mixed();
  const Script script = mixed_script();
  for (std::size_t b = 0; b < script.blocks.size(); ++b) {
    for (std::size_t offset : positions(script.blocks[b].text)) {
      const auto caret = caret_rect(ts, b, offset);
      ASSERT_TRUE(caret) << "block " << b << " offset " << offset;
      EXPECT_LT(caret->top, caret->bottom);
      const auto hit = hit_test(ts, caret->page, caret->x, (caret->top + caret->bottom) / 2);
      ASSERT_TRUE(hit) << "block " << b << " offset " << offset;
      EXPECT_EQ(*hit, (TextPos{b, offset})) << "block " << b << " at " << caret->x;
    }
  }
}

// The line a caret stands on is where caret_rect puts the caret, at every
// position of wrapped English, wrapped Urdu, mixed and empty blocks.
TEST(Locate, ACaretsLineStandsWhereItsCaretDoes) {
  const TypesetScript& ts = mixed();
  const Script script = mixed_script();
  for (std::size_t b = 0; b < script.blocks.size(); ++b) {
    for (std::size_t offset : positions(script.blocks[b].text)) {
      const auto caret = caret_rect(ts, b, offset);
      const auto line = caret_line_rect(ts, b, offset);
      ASSERT_TRUE(caret && line) << "block " << b << " offset " << offset;
      EXPECT_EQ(line->page, caret->page) << "block " << b << " offset " << offset;
      EXPECT_EQ(line->top, caret->top) << "block " << b << " offset " << offset;
      EXPECT_EQ(line->bottom, caret->bottom) << "block " << b << " offset " << offset;
    }
  }
  EXPECT_FALSE(caret_line_rect(ts, script.blocks.size(), 0)) << "no such block";
}

TEST(Locate, VisualMovesVisitEveryPositionOnceOnMixedLines) {
  const TypesetScript& ts = mixed();
  for (std::size_t b : {1u, 3u, 4u}) {
    const ShapedText& text = *ts.layouts[b];
    std::set<std::size_t> all;
    for (std::size_t at : positions(text.text))
      if (at >= direction_mark_bytes) all.insert(at);
    for (bool right : {true, false}) {
      // Start at the line edge the move leaves from: the start edge of the first line.
      const bool forward = right != text.rtl;
      LayoutCursor c{forward ? direction_mark_bytes : text.text.size(), Affinity::Downstream};
      std::vector<std::size_t> seen{c.index};
      for (int step = 0; step < 1000; ++step) {
        const LayoutCursor next = cursor::move_visually(text, c, right);
        if (next == c) break;
        if (next.index != seen.back()) seen.push_back(next.index);  // a wrap keeps the offset
        c = next;
      }
      std::vector<std::size_t> sorted = seen;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
          << "block " << b << (right ? " right" : " left") << ": a position visited twice";
      EXPECT_EQ(std::set<std::size_t>(seen.begin(), seen.end()), all)
          << "block " << b << (right ? " right" : " left");
    }
  }
}

TEST(Locate, EveryVisualMoveAcrossASoftWrapShowsOnScreen) {
  // The space a line wraps after hangs with no width; the caret before it and
  // the caret at the line's end must still stand apart.
  const TypesetScript& ts = mixed();
  for (std::size_t b : {1u, 3u}) {  // wrapped English, wrapped Urdu
    const ShapedText& text = *ts.layouts[b];
    ASSERT_GE(text.line_count(), 2u) << "block " << b;
    std::set<std::size_t> wraps;
    for (std::size_t k = 0; k + 1 < text.line_count(); ++k)
      if (text.line(k + 1).start == text.line(k).end && text.text[text.line(k).end - 1] == ' ')
        wraps.insert(text.line(k).end);
    ASSERT_FALSE(wraps.empty()) << "block " << b << " wraps after a space";
    for (bool right : {true, false}) {
      const bool forward = right != text.rtl;
      LayoutCursor c{forward ? direction_mark_bytes : text.text.size(), Affinity::Downstream};
      std::size_t crossed = 0;
      for (int step = 0; step < 1000; ++step) {
        const LayoutCursor next = cursor::move_visually(text, c, right);
        if (next == c) break;
        const bool near_wrap = std::any_of(wraps.begin(), wraps.end(), [&](std::size_t w) {
          return text::prev_char(text.text, w) <= std::min(c.index, next.index) &&
                 std::max(c.index, next.index) <= text::next_char(text.text, w);
        });
        if (near_wrap) {
          ++crossed;
          const cursor::Box from = cursor::caret_box(text, c, 1), to = cursor::caret_box(text, next, 1);
          EXPECT_TRUE(cursor::line_of(text, c) != cursor::line_of(text, next) ||
                      std::abs(from.x0 - to.x0) > 0.5)
              << "block " << b << (right ? " right" : " left") << ": " << c << " and " << next
              << " both at x " << from.x0;
        }
        c = next;
      }
      EXPECT_GE(crossed, 3 * wraps.size()) << "block " << b << (right ? " right" : " left");
    }
  }
}

TEST(Locate, VisualMovesStepAcrossTheScreenNotTheText) {
  const TypesetScript& ts = mixed();
  const ShapedText& urdu = *ts.layouts[3];  // a right-to-left speech
  ASSERT_TRUE(urdu.rtl);
  const LayoutCursor start{direction_mark_bytes, Affinity::Downstream};
  // Left on a right-to-left line moves forward in the text.
  const auto left = cursor::move_visually(urdu, start, false);
  EXPECT_GT(left.index, start.index);
  const auto back = cursor::move_visually(urdu, left, true);
  EXPECT_EQ(back.index, start.index);
  // The caret x falls as it moves forward.
  const auto x0 = cursor::caret_box(urdu, start, 1).x0, x1 = cursor::caret_box(urdu, left, 1).x0;
  EXPECT_LT(x1, x0);
}

TEST(Locate, WordMovesStopAtWordStarts) {
  const TypesetScript& ts = mixed();
  const ShapedText& text = *ts.layouts[6];  // "The end."
  LayoutCursor c{direction_mark_bytes, Affinity::Downstream};
  std::vector<std::size_t> stops;
  for (int i = 0; i < 5; ++i) {
    const auto next = cursor::move_word_visually(text, c, true);
    if (next == c) break;
    stops.push_back(next.index - direction_mark_bytes);
    c = next;
  }
  EXPECT_EQ(stops, (std::vector<std::size_t>{4, 8}));  // "end", then the end: "." is no word
}

TEST(Locate, WrapOffsetTakesBothLinesByAffinity) {
  const TypesetScript& ts = mixed();
  const ShapedText& text = *ts.layouts[1];
  ASSERT_GE(text.line_count(), 2u);
  const std::size_t wrap = text.line(1).start;
  const std::size_t offset = std::size_t(ts.block_maps[1].to_block(wrap));
  const auto down = caret_rect_with_affinity(ts, 1, offset, Affinity::Downstream);
  const auto up = caret_rect_with_affinity(ts, 1, offset, Affinity::Upstream);
  ASSERT_TRUE(down && up);
  EXPECT_GT(down->top, up->top);  // the start of the next line
  EXPECT_LT(down->x, up->x);      // at its left edge, the other at the end of the line before
  EXPECT_EQ(cursor::line_end(text, {wrap - 1, Affinity::Downstream}),
            (LayoutCursor{wrap, Affinity::Upstream}));
  EXPECT_EQ(cursor::line_start(text, {wrap, Affinity::Downstream}),
            (LayoutCursor{wrap, Affinity::Downstream}));
}

TEST(Locate, ClicksResolveToTheNearestTextLine) {
  const TypesetScript& ts = mixed();
  const auto lines = page_lines(ts, 0);
  ASSERT_FALSE(lines.empty());
  const LineRef& heading = lines.front();
  // In the left margin beside the heading: its start.
  EXPECT_EQ(hit_test(ts, 0, 10, (heading.top + heading.bottom) / 2), (TextPos{0, 0}));
  // Far right of the heading: its end.
  EXPECT_EQ(hit_test(ts, 0, 600, (heading.top + heading.bottom) / 2),
            (TextPos{0, std::string("INT. KITCHEN - NIGHT").size()}));
  // Below the last line of the page: that last line.
  const LineRef& last = lines.back();
  const auto below = hit_test(ts, 0, 10, 780);
  ASSERT_TRUE(below);
  EXPECT_EQ(below->block, last.block);
  // A page without text items, and a page past the last, give nothing.
  TypesetScript blank;
  blank.pages.resize(1);
  EXPECT_FALSE(hit_test(blank, 0, 100, 100));
  EXPECT_FALSE(hit_test(ts, ts.pages.size(), 100, 100));
  EXPECT_TRUE(page_lines(ts, ts.pages.size()).empty());
}

TEST(Locate, WordAtPointSelectsTheWordUnderIt) {
  const TypesetScript& ts = mixed();
  const auto caret = caret_rect(ts, 0, 6);  // inside "KITCHEN"
  ASSERT_TRUE(caret);
  const auto word = word_at_point(ts, caret->page, caret->x + 1, caret->top + 2);
  EXPECT_EQ(word, (BlockRange{0, 5, 12}));
  // The word is the one whose letters lie under the point, also on the half
  // of a letter nearer to the word's end, in either direction of text.
  const auto last_letter = caret_rect(ts, 0, 12);
  EXPECT_EQ(word_at_point(ts, caret->page, last_letter->x - 1, caret->top + 2),
            (BlockRange{0, 5, 12}));
  const std::string urdu = mixed_script().blocks[2].text;  // one Urdu word
  const auto urdu_end = caret_rect(ts, 2, urdu.size());
  ASSERT_TRUE(urdu_end);
  EXPECT_EQ(word_at_point(ts, urdu_end->page, urdu_end->x + 1, urdu_end->top + 2),
            (BlockRange{2, 0, urdu.size()}));
  const std::string mixed_action = mixed_script().blocks[4].text;  // "She says کل صبح and smiles."
  const std::size_t says_end = mixed_action.find(" کل");
  const auto says = caret_rect(ts, 4, says_end);
  EXPECT_EQ(word_at_point(ts, says->page, says->x - 1, says->top + 2),
            (BlockRange{4, 4, says_end}));
}

TEST(Locate, LinesAboveAndBelowTheCaret) {
  const TypesetScript& ts = mixed();
  const auto caret = caret_rect(ts, 1, 0);
  ASSERT_TRUE(caret);
  const auto below = line_above_or_below(ts, *caret, true, caret->x);
  ASSERT_TRUE(below);
  EXPECT_EQ(below->block, 1u);
  EXPECT_EQ(below->line, 1u);
  const auto above = line_above_or_below(ts, *caret, false, caret->x);
  ASSERT_TRUE(above);
  EXPECT_EQ(above->block, 0u);
  const auto top = caret_rect(ts, 0, 0);
  EXPECT_FALSE(line_above_or_below(ts, *top, false, top->x)) << "up from page 0's first line";
  // The offset at the caret's x on the line below is on that line.
  const TextPos on = offset_at_x_in_line(ts, *below, caret->x);
  EXPECT_EQ(on.block, 1u);
  EXPECT_GT(on.offset, 0u);
}

// In an Urdu script a new empty block reads right to left: its caret stands
// where the first letter typed into it will stand, in every kind of block
// and in both forms of an Urdu script. Typing one letter and taking the
// caret before it gives the place to compare with, whatever the form sets
// around the text (the drama's brackets and labels). An end-aligned line
// keeps its caret at the margin as it fills, a centred one at the middle.
TEST(Locate, AnEmptyUrduBlocksCaretStandsWhereItsFirstLetterWill) {
  enum class Grows { FromStart, FromEnd, FromMiddle };
  struct Case {
    Format format;
    BlockKind kind;
    Grows grows;
  };
  const Case cases[] = {
      {Format::Screenplay, BlockKind::SceneHeading, Grows::FromStart},
      {Format::Screenplay, BlockKind::Action, Grows::FromStart},
      {Format::Screenplay, BlockKind::Character, Grows::FromStart},
      {Format::Screenplay, BlockKind::Parenthetical, Grows::FromStart},
      {Format::Screenplay, BlockKind::Dialogue, Grows::FromStart},
      {Format::Screenplay, BlockKind::Transition, Grows::FromEnd},
      {Format::Drama, BlockKind::SceneHeading, Grows::FromStart},
      {Format::Drama, BlockKind::Action, Grows::FromStart},
      {Format::Drama, BlockKind::Character, Grows::FromStart},
      {Format::Drama, BlockKind::Parenthetical, Grows::FromStart},
      {Format::Drama, BlockKind::Dialogue, Grows::FromStart},
      {Format::Drama, BlockKind::Transition, Grows::FromMiddle},
  };
  const std::string letter = "گ";
  for (const Case& c : cases) {
    // A parenthetical is made with its brackets and the caret between them.
    const std::string made = c.kind == BlockKind::Parenthetical ? "()" : "";
    const std::size_t at = made.empty() ? 0 : 1;
    Script script;
    script.settings.language = Language::Urdu;
    script.settings.urdu_format = c.format;
    script.blocks = {block(BlockKind::SceneHeading, "اندرونی۔ گھر - دن"), block(BlockKind::Character, "عالیہ"),
                     block(BlockKind::Dialogue, "میں کل صبح جاؤں گی"), block(c.kind, made)};
    Script typed = script;
    typed.blocks[3].text.insert(at, letter);
    const TypesetScript empty_ts = typeset::typeset_script(script, typesetter());
    const TypesetScript typed_ts = typeset::typeset_script(typed, typesetter());
    const auto empty = caret_rect(empty_ts, 3, at);
    const auto before = caret_rect(typed_ts, 3, at);
    const auto after = caret_rect(typed_ts, 3, at + letter.size());
    const std::string name = std::string(variant_name(c.kind)) + " in " + std::string(variant_name(c.format));
    ASSERT_TRUE(empty && before && after) << name;
    const float want = c.grows == Grows::FromStart ? before->x
                       : c.grows == Grows::FromEnd ? after->x
                                                   : (before->x + after->x) / 2;
    EXPECT_NEAR(empty->x, want, 0.05f) << name;
    EXPECT_EQ(empty->page, before->page) << name;
  }
}

TEST(Locate, NothingRatherThanUnderflowOnEmptyReversedOrOutOfRangeInput) {
  TypesetScript empty;  // no blocks at all
  empty.pages.resize(1);
  EXPECT_FALSE(caret_rect(empty, 0, 0));
  EXPECT_TRUE(selection_rects(empty, 0, 0, 0, 5).empty());
  EXPECT_TRUE(block_rects(empty, {0, 1}).empty());
  EXPECT_FALSE(title_field_caret_rect(empty, 0, 0));
  EXPECT_FALSE(hit_test_title_field(empty, 0, 1, 1));
  EXPECT_EQ(typeset::page_count(empty), 0.0f) << "the one page is numbered but holds no lines";

  const TypesetScript& ts = mixed();
  EXPECT_TRUE(selection_rects(ts, 3, 0, 1, 4).empty()) << "blocks reversed";
  EXPECT_TRUE(selection_rects(ts, 1, 9, 1, 4).empty()) << "offsets reversed";
  EXPECT_TRUE(selection_rects(ts, 1, 4, 1, 4).empty()) << "collapsed";
  EXPECT_FALSE(caret_rect(ts, 99, 0));
  EXPECT_FALSE(caret_rect(ts, ts.block_maps.size(), 0));
  // A selection running past the last block stops at it.
  EXPECT_FALSE(selection_rects(ts, 6, 0, 99, 99).empty());
  // An offset past a block's end is its end.
  EXPECT_EQ(caret_rect(ts, 0, 999), caret_rect(ts, 0, std::string("INT. KITCHEN - NIGHT").size()));
}

TEST(Locate, SelectionsMarkEmptyBlocksAndEndsTheyPassThrough) {
  const TypesetScript& ts = mixed();
  const std::size_t end3 = mixed_script().blocks[4].text.size();
  // From the end of block 4 through empty block 5 to the middle of block 6.
  const auto rects = selection_rects(ts, 4, end3, 6, 3);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_FLOAT_EQ(rects[0].x1 - rects[0].x0, 6);
  EXPECT_FLOAT_EQ(rects[1].x1 - rects[1].x0, 6);
  const auto end_caret = caret_rect(ts, 6, 3), start_caret = caret_rect(ts, 6, 0);
  EXPECT_NEAR(rects[2].x0, start_caret->x, 0.01);
  EXPECT_NEAR(rects[2].x1, end_caret->x, 0.01);
}

TEST(Locate, BlockRectsHugTheTextOfBothTextKinds) {
  const TypesetScript& ts = mixed();
  const auto rects = block_rects(ts, {0});
  ASSERT_EQ(rects.size(), 1u);
  const auto start = caret_rect(ts, 0, 0);
  const auto end = caret_rect(ts, 0, std::string("INT. KITCHEN - NIGHT").size());
  EXPECT_NEAR(rects[0].x0, start->x - 2, 0.01);
  EXPECT_NEAR(rects[0].x1, end->x + 2, 0.01);
  EXPECT_TRUE(block_rects(ts, {}).empty());
}

// A hand-made typeset script: one layout per block, placed where asked.
struct Pages {
  TypesetScript ts;
  explicit Pages(std::size_t pages) { ts.pages.resize(pages); }
  std::size_t add(std::size_t page, const std::string& s, float x, float top) {
    auto text = typesetter().shape(s, {}, false, 432, LineAlign::Start, 12);
    const std::size_t b = ts.block_maps.size();
    ts.layouts.insert(ts.layouts.begin() + std::ptrdiff_t(b), text);
    for (auto& p : ts.pages)
      for (auto& item : p.items) item.layout += item.layout >= b;
    OffsetMap map;
    map.text_len = s.size();
    ts.block_maps.push_back(map);
    ts.block_pages.push_back(page);
    ts.pages[page].items.push_back({DisplayItemKind::Text, b, b, 0, text->line_count(), x,
                                    top - text->line(0).top});
    return b;
  }
};

TEST(Locate, NeighbouringSelectionBoxesMeetHalfway) {
  Pages pages(1);
  pages.add(0, "first", 108, 100);
  const float h = pages.ts.layouts[0]->line(0).bottom - pages.ts.layouts[0]->line(0).top;
  pages.add(0, "second", 108, 100 + h - 10);  // overlaps the first by 10 points
  const auto rects = selection_rects(pages.ts, 0, 0, 1, 6);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_FLOAT_EQ(rects[0].y1, 100 + h - 5);
  EXPECT_FLOAT_EQ(rects[1].y0, 100 + h - 5);
}

TEST(Locate, UpAndDownCrossPagesSkippingPagesWithoutText) {
  Pages pages(3);  // page 1 holds no text lines
  pages.add(0, "top of the first page", 108, 72);
  const std::size_t bottom = pages.add(0, "bottom of the first page", 108, 700);
  const std::size_t left = pages.add(2, "left", 108, 72);
  const std::size_t right = pages.add(2, "right", 400, 72);  // level with "left"
  pages.add(2, "below", 108, 200);
  const TypesetScript& ts = pages.ts;

  const auto from_bottom = caret_rect(ts, bottom, 0);
  const auto down = line_above_or_below(ts, *from_bottom, true, 420);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->page, 2u);
  EXPECT_EQ(down->block, right) << "of the level first lines, the one nearer to x";
  EXPECT_EQ(line_above_or_below(ts, *from_bottom, true, 100)->block, left);

  const auto from_left = caret_rect(ts, left, 0);
  const auto up = line_above_or_below(ts, *from_left, false, 108);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->page, 0u);
  EXPECT_EQ(up->block, bottom) << "the last line of the page before that has lines";
}

TEST(Locate, LengthInPagesAndSceneLengths) {
  Pages pages(3);
  const float area = 792 - 72 - 72;
  const std::size_t a = pages.add(0, "A", 108, 72 + 0.2f * area);
  const std::size_t c = pages.add(1, "C", 108, 72 + 0.7f * area);
  // The last page's text reaches its bottom margin: three whole pages.
  pages.add(2, "Z", 108, 720 - 12);
  TypesetScript& ts = pages.ts;
  EXPECT_NEAR(typeset::page_count(ts), 3.0, 0.01);
  const auto lengths = typeset::scene_page_lengths(ts, {a, 99, c});
  ASSERT_EQ(lengths.size(), 3u);
  EXPECT_NEAR(lengths[0], 1.5, 0.01);
  EXPECT_NEAR(lengths[1], 0.0, 0.01);
  EXPECT_NEAR(lengths[2], 1.3, 0.01);

  // The last page filled to the middle of its text area.
  Pages half(3);
  half.add(2, "Z", 108, 72 + area / 2 - 12);
  EXPECT_NEAR(typeset::page_count(half.ts), 2.5, 0.01);
  // The title page does not count.
  half.ts.pages[0].numbered = false;
  EXPECT_NEAR(typeset::page_count(half.ts), 1.5, 0.01);
}

TEST(Locate, TitleFieldsCaretSelectionAndScoredHits) {
  Script script;
  script.title.fields = {TitleField{"title", "BAARISH", {}, {}, {}, false}, TitleField{"author", "Written by Sana", {}, {}, {}, false}};
  const TypesetScript ts = typeset::typeset_script(script, typesetter());
  const auto caret = title_field_caret_rect(ts, 0, 3);
  ASSERT_TRUE(caret) << "the title page holds the title field";
  EXPECT_EQ(hit_test_title_field(ts, caret->page, caret->x, (caret->top + caret->bottom) / 2),
            (TextPos{0, 3}));
  EXPECT_EQ(title_field_selection_rects(ts, 0, 0, 7).size(), 1u);
  EXPECT_TRUE(title_field_selection_rects(ts, 0, 5, 2).empty());
  EXPECT_FALSE(title_field_caret_rect(ts, 9, 0));
}

}  // namespace
}  // namespace qirt::locate
