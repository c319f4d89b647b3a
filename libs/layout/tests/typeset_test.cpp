/*
 * Pins how a script of blocks becomes pages, partly by exact item positions and partly by
 * comparing text dumps of the same script laid out in two ways. A script goes through
 * `typeset_script` with a typesetter; the pages that come back hold items, and an item names its
 * layout by index into `layouts`, so a position on the page is the item's y plus an offset of a
 * line in that layout. The switches of `TextEngine` are static and outlive a test, so a test that
 * turns one off turns it on again before its next check.
 */
#include "qirt/layout/typeset.hpp"
#include "qirt/core/workers.hpp"

#include "text_edits.hpp"
#include "typeset_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <sstream>
#include <thread>

namespace qirt {
namespace {

using namespace qirt::testing;

// Typesets with the typesetter that the tests share, so layouts left by one test can be reused by
// the next. Tests that count built layouts, or compare a cold run with a warm one, make a
// typesetter of their own instead.
TypesetScript run(const Script& script) { return typeset::typeset_script(script, shared_typesetter()); }

// `dual` only asks for a pair. Whether the cue gets one depends on the speech before it, as the
// cases of `UnitsPairDualSpeeches` show.
Block cue(std::string name, bool dual = false) {
  auto b = block(BlockKind::Character, std::move(name));
  b.dual = dual;
  return b;
}

TEST(Typeset, EmptyScriptIsOneEmptyNumberedPage) {
  const auto ts = run(Script{});
  ASSERT_EQ(ts.pages.size(), 1u);
  EXPECT_TRUE(ts.pages[0].numbered);
  EXPECT_EQ(ts.pages[0].number, 1u);
  EXPECT_TRUE(ts.pages[0].items.empty());
  EXPECT_TRUE(ts.block_maps.empty());
  EXPECT_TRUE(ts.block_pages.empty());
}

// What the lists show of a block (`typeset::page_case`) is what the page
// sets: capitals where the page prints them, the typed case elsewhere.
TEST(Typeset, PageCaseIsTheCaseThePageSets) {
  Script s;
  s.blocks = {block(BlockKind::SceneHeading, "ext. roof - Night"), block(BlockKind::Action, "Wind on the roof."),
              cue("zara"), block(BlockKind::Parenthetical, "(softly)"), block(BlockKind::Dialogue, "Come in."),
              block(BlockKind::Transition, "cut to:"), block(BlockKind::Shot, "close on the kettle"),
              block(BlockKind::Centered, "The End"), block(BlockKind::Lyric, "la la"),
              block(BlockKind::SceneHeading, "اندرونی۔ گھر - دن")};
  // With no title fields, layout i belongs to block i, which is what lets the loop below use one
  // index for both lists.
  const auto ts = run(s);
  for (std::size_t i = 0; i < s.blocks.size(); ++i) {
    const std::string& shown = ts.layouts[i]->text;
    const std::string expected = typeset::page_case(s.blocks[i].kind, s.blocks[i].text);
    // The layout's text may begin with something the block does not have, such as a direction
    // mark, so only its tail is compared. The size check has to stop the test first: with a
    // shorter text the subtraction in the next line would wrap around and `substr` would throw.
    ASSERT_GE(shown.size(), expected.size());
    EXPECT_EQ(shown.substr(shown.size() - expected.size()), expected) << s.blocks[i].text;
  }
  EXPECT_EQ(typeset::page_case(BlockKind::SceneHeading, "ext. roof - Night"), "EXT. ROOF - NIGHT");
  EXPECT_EQ(typeset::page_case(BlockKind::Action, "Wind on the roof."), "Wind on the roof.");
}

// Units are half-open ranges of block indices. `Dual{0, 2, 2, 5}` sets blocks 0 and 1 beside
// blocks 2 to 4, while `Speech{4, 6}` is a cue and its dialogue on their own.
TEST(Typeset, UnitsPairDualSpeeches) {
  using U = PaginationUnit;
  struct Case {
    const char* name;
    std::vector<Block> blocks;
    std::vector<U> units;
  };
  // A dual cue pairs with a complete speech directly before it that is not yet in a pair. In the
  // second case A and B are taken, so C stands alone; in the third, B has no dialogue, so A stays
  // a plain speech and B becomes a single block; in the last there is nothing before the cue.
  const Case cases[] = {
      {"a pair", {cue("A"), block(BlockKind::Dialogue, "x"), cue("B", true), block(BlockKind::Parenthetical, "(y)"),
                  block(BlockKind::Dialogue, "z")},
       {U::Dual{0, 2, 2, 5}}},
      {"a third dual speech stays plain",
       {cue("A"), block(BlockKind::Dialogue, "x"), cue("B", true), block(BlockKind::Dialogue, "y"), cue("C", true),
        block(BlockKind::Dialogue, "z")},
       {U::Dual{0, 2, 2, 4}, U::Speech{4, 6}}},
      {"a cue without speech is single and never paired",
       {cue("A"), block(BlockKind::Dialogue, "x"), cue("B", true), block(BlockKind::Action, "y")},
       {U::Speech{0, 2}, U::Single{2}, U::Single{3}}},
      {"a dual cue opening the script", {cue("A", true), block(BlockKind::Dialogue, "x")}, {U::Speech{0, 2}}},
  };
  for (const auto& c : cases) EXPECT_EQ(typeset::pagination_units(c.blocks), c.units) << c.name;

  const auto ts = run([&] {
    Script s;
    s.blocks = cases[0].blocks;
    return s;
  }());
  EXPECT_EQ(summary(ts), "T0[0-1] T1[0-1] T2[0-1] T3[0-1] T4[0-1]");
  // Item 3 is block 3, the parenthetical of the second speech, so 360 is the left edge of a
  // parenthetical in that column and not of the cue above it.
  EXPECT_NEAR(ts.pages[0].items[0].x, 172.8f, 1e-3);
  EXPECT_NEAR(ts.pages[0].items[3].x, 360.0f, 1e-3);
}

// Covers which fields are placed, where they stand, and when a script gets a title page at all.
// The title page takes index 0 in `pages` but number 0 as well, so the first script page has index
// 1 and number 1.
TEST(Typeset, TitlePageStandardFieldsAndTheFootStack) {
  Script s;
  s.blocks = {action_lines(1)};
  s.title.fields = {
      TitleField{"Title", "THE LONG NIGHT", {}, {}, {}, false},
      TitleField{"title", "Second title", {}, {}, {}, false},  // never placed
      TitleField{"credit", "hidden credit", {}, {}, {}, true},
      TitleField{"author", "Sana", {}, {}, Align::Start, false},
      TitleField{"contact", "sana@example.com", {}, {}, {}, false},
      TitleField{"draft", "First draft", {}, {}, Align::End, false},
      TitleField{"notes", "نوٹ", {}, {}, {}, false},
  };
  const auto ts = run(s);
  ASSERT_EQ(ts.pages.size(), 2u);
  EXPECT_FALSE(ts.pages[0].numbered);
  EXPECT_EQ(ts.pages[0].number, 0u);
  EXPECT_EQ(ts.pages[1].number, 1u);
  // Field 1 is left out because its key equals that of field 0 when case is ignored, and field 2
  // because it is hidden. The numbers after F are positions in the script's field list, so the
  // fields left out leave gaps.
  EXPECT_EQ(summary(ts), "F0 F3 F4 F5 F6 | T0[0-1]");
  const auto& items = ts.pages[0].items;
  // An item's y is the origin of its layout, and the first line need not start there. Adding the
  // line's top gives the place where the line really begins.
  auto top_of = [&](const DisplayItem& i) { return i.y + ts.layouts[i.layout]->line(0).top; };
  EXPECT_EQ(top_of(items[0]), 216.0f);
  // The title's line starts at 216 and is 12 high, then come four lines of 12, so the author
  // starts at 276. A hidden credit that still took room would push it lower.
  EXPECT_EQ(top_of(items[1]), 216 + 12 + 4 * 12.0f) << "no credit: its key takes no room";
  EXPECT_EQ(items[0].x, 72.0f);
  EXPECT_EQ(items[2].x, 108.0f);
  EXPECT_EQ(items[3].x, 72.0f);
  // The contact field starts 108 from the left; mirrored, the 252 wide column ends 108 from the
  // right, which puts its left edge at 612 - 108 - 252 = 252.
  EXPECT_EQ(items[4].x, 612 - 108 - 252.0f) << "a right-to-left foot field is mirrored";
  // The foot fields are stacked so that the last one ends at 720, which is 72 above the bottom of
  // a page 792 high.
  EXPECT_NEAR(top_of(items[4]) + ts.layouts[items[4].layout]->layout.height, 720.0f, 1e-3);
  // There is one map for each field, placed or not, so a field's index stays valid here.
  // `block_pages` in the next line holds page indices, not page numbers, hence 1 for a block on
  // the page numbered 1.
  EXPECT_EQ(ts.field_maps.size(), 7u);
  EXPECT_EQ(ts.block_pages, (std::vector<std::uint64_t>{1}));

  // The steps build on each other: first all fields are hidden, then field 0 alone is shown again
  // and emptied. What makes a title page is therefore a visible field, whatever its value.
  for (auto& f : s.title.fields) f.hidden = true;
  EXPECT_TRUE(run(s).pages[0].numbered) << "all fields hidden: no title page";
  s.title.fields[0].hidden = false;
  s.title.fields[0].value = "";
  EXPECT_FALSE(run(s).pages[0].numbered) << "one visible empty field makes a title page";
}

// Title pages as writers make them come out exactly as the engine itemizes
// them itself: only a field at a tiny size has its long words cut.
TEST(Typeset, TitlePagesAtTheirSizesComeOutAsTheEngineItemizesThem) {
  // The loop stops at 20 + 27 * 22 = 614 bytes, a single word without a space that is far wider
  // than the column at the larger sizes.
  std::string address = "https://example.com/";
  while (address.size() < 600) address += "scripts/the-long-night";
  auto field = [](const char* key, std::string value, std::optional<int> size, std::optional<Align> align) {
    std::optional<std::uint8_t> points;
    if (size) points = static_cast<std::uint8_t>(*size);
    return TitleField{key, std::move(value), {}, points, align, false};
  };
  std::vector<Script> pages;
  for (const int size : {8, 10, 12, 18, 24, 36, 72}) {
    Script s;
    s.blocks = {action_lines(1)};
    s.title.fields = {field("Title", "THE LONG NIGHT", size, Align::Center),
                      field("Credit", "written by", {}, {}),
                      field("Author", "سنا میر اور Sana Mir", size, {}),
                      field("Source", "Based on the novel\nبارش کی رات", {}, Align::Center),
                      field("Contact", "sana@example.com\n" + address, size, {}),
                      field("Draft", "First draft " + std::string(300, 'x'), size, Align::End)};
    pages.push_back(std::move(s));
  }
  // Each run gets a new typesetter. With a shared one the second run could be answered from the
  // cache, and the engine would never see the switch in its other position.
  for (const Script& s : pages) {
    TextEngine::cut_long_items(false);
    Typesetter own = make_typesetter();
    const std::string expected = full_dump(typeset::typeset_script(s, own));
    TextEngine::cut_long_items(true);
    Typesetter cut = make_typesetter();
    EXPECT_EQ(full_dump(typeset::typeset_script(s, cut)), expected) << int(*s.title.fields[0].size);
  }
}

// A field at 1 point whose text has no space: every line within the column,
// the text whole and in order.
TEST(Typeset, ATinyTitleFieldWithoutSpacesBreaksWithinItsColumn) {
  const char* const letters[] = {"ب", "پ", "ت", "س", "ل", "م", "ن", "ک"};
  std::string value;
  // Each step adds an override character of 3 bytes and a letter of 2, so the value is 40,000
  // bytes long. The unsigned product wraps and scatters k, which makes the order look random yet
  // the same in every run: k = 0 picks letter 0, and k = 1 picks letter 4, since 2654435761 >> 9
  // is 5184444 and that leaves 4 modulo 8.
  for (unsigned k = 0; k < 8000; ++k) value += "\u202E" + std::string(letters[(k * 2654435761u >> 9) % 8]);
  for (const char* key : {"Title", "Contact"}) {
    Script s;
    s.blocks = {action_lines(1)};
    s.title.fields = {TitleField{key, value, {}, 1, {}, false}};
    const auto ts = run(s);
    ASSERT_EQ(ts.pages[0].items.size(), 1u) << key;
    const ShapedText& field = *ts.layouts[ts.pages[0].items[0].layout];
    // The title may use the page less 72 on both sides, which is 468; the contact field has the
    // 252 wide foot column.
    const float width = std::string_view(key) == "Title" ? 612 - 144 : 252;
    ASSERT_GT(field.line_count(), 2u) << key;
    for (std::size_t k = 0; k < field.line_count(); ++k) {
      // Space at the end of a line may hang over the edge, so it is taken off before the width is
      // compared. The small allowance covers rounding in the sum of the advances.
      EXPECT_LE(field.line(k).advance - field.line(k).trailing_space, width + 0.01f) << key << " line " << k;
      // The first line starts at 0 and each later one where the line before it ended. Together
      // with the check after the loop, that the last line ends with the text, this proves that no
      // byte is dropped or set twice.
      EXPECT_EQ(field.line(k).start, k ? field.line(k - 1).end : 0u) << key << " line " << k;
    }
    EXPECT_EQ(field.line(field.line_count() - 1).end, field.text.size()) << key;
  }
}

// The drama layout needs both settings, Urdu as the language and Drama as the format. Other tests
// append to these four blocks and rely on their indices: 0 is the heading, 2 the cue and 3 its
// dialogue.
Script drama_script() {
  Script s;
  s.settings.language = Language::Urdu;
  s.settings.urdu_format = Format::Drama;
  s.blocks = {block(BlockKind::SceneHeading, "اندر۔ گھر - دن"), block(BlockKind::Action, "علی کمرے میں آتا ہے۔"),
              cue("علی"), block(BlockKind::Dialogue, "کیا حال ہے؟")};
  return s;
}

TEST(Typeset, DramaScriptsEndWithTheEndMark) {
  Script s = drama_script();
  auto ts = run(s);
  // `last` refers into `ts`, so its checks have to come before `ts` is assigned again below.
  const auto& last = ts.pages.back().items.back();
  ASSERT_EQ(last.kind, DisplayItemKind::EndMark);
  EXPECT_EQ(layout_text(ts, last), "ختم شد");
  EXPECT_NEAR(last.x, 54.0f, 1e-3);

  // A transition with the words of the end mark stands in for it. Without this rule such a script
  // would close with the same words twice.
  s.blocks.push_back(block(BlockKind::Transition, "ختم شد"));
  ts = run(s);
  EXPECT_NE(ts.pages.back().items.back().kind, DisplayItemKind::EndMark) << "already ends with one";

  // When the end mark does not fit, it opens a page that is labelled and numbered.
  bool opened_a_page = false;
  // The number of blocks that exactly fills the last page depends on the heights of the lines, so
  // it is searched for instead of written down. The check after the loop keeps the test from
  // passing without ever having met the case.
  for (int extra = 30; extra < 80 && !opened_a_page; ++extra) {
    s = drama_script();
    for (int k = 0; k < extra; ++k) s.blocks.push_back(block(BlockKind::Action, "علی کمرے میں آتا ہے۔"));
    ts = run(s);
    const auto& page = ts.pages.back();
    if (page.items.front().kind != DisplayItemKind::EndMark) continue;
    opened_a_page = true;
    EXPECT_EQ(page.items.front().y + ts.layouts[page.items.front().layout]->line(0).top, 72.0f);
    EXPECT_EQ(page.items.back().kind, DisplayItemKind::PageNumber);
  }
  EXPECT_TRUE(opened_a_page);

  Script english;
  english.blocks = {action_lines(1)};
  EXPECT_EQ(summary(run(english)), "T0[0-1]") << "no end mark outside the drama layout";
}

TEST(Typeset, DramaHeaderSharesOneBaselineAcrossThePage) {
  Script s = drama_script();
  s.settings.episode_header = true;
  s.settings.scene_numbers = true;
  // Both fields are hidden, so there is no title page, yet the header still takes its title and
  // episode from them. The stray spaces are there to show that the header trims the title and
  // reduces runs of spaces to one.
  s.title.fields = {TitleField{"title", "  دو   کنارے ", {}, {}, {}, true},
                    TitleField{"source", "قسط ۳", {}, {}, {}, true}};
  for (int k = 0; k < 40; ++k) s.blocks.push_back(block(BlockKind::Action, "علی کمرے میں آتا ہے۔"));
  const auto ts = run(s);
  ASSERT_GE(ts.pages.size(), 2u);
  std::vector<const DisplayItem*> pieces;
  for (const auto& item : ts.pages[1].items) {
    if (item.kind == DisplayItemKind::HeaderPiece) pieces.push_back(&item);
    // The header already carries the page number in its last piece, so a separate page number item
    // would print it twice.
    EXPECT_NE(item.kind, DisplayItemKind::PageNumber);
  }
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(layout_text(ts, *pieces[0]), "دو کنارے");
  EXPECT_EQ(layout_text(ts, *pieces[1]), "قسط ۳");
  // The last piece joins the scene number and the page number: scene 1, page 2.
  EXPECT_EQ(layout_text(ts, *pieces[2]), "سین 1  ·  2.");
  // The pieces may differ in height above the baseline, so comparing their y values would prove
  // nothing. Adding each layout's own baseline gives positions that can be compared.
  const float baseline = pieces[2]->y + ts.layouts[pieces[2]->layout]->line(0).baseline;
  for (const auto* p : pieces) EXPECT_NEAR(p->y + ts.layouts[p->layout]->line(0).baseline, baseline, 1e-3);
  EXPECT_NEAR(pieces[2]->y + ts.layouts[pieces[2]->layout]->line(0).top, 36.0f, 1e-3);
  // Urdu: the title at the right edge, the page piece at the left.
  EXPECT_NEAR(pieces[0]->x + ts.layouts[pieces[0]->layout]->layout.full_width, 612 - 72.0f, 1e-3);
  EXPECT_NEAR(pieces[2]->x, 72.0f, 1e-3);
  // The first page has no header, so if it has items, it opens with text.
  EXPECT_TRUE(ts.pages[0].items.empty() || ts.pages[0].items[0].kind == DisplayItemKind::Text);
}

// For each page the result holds the block index of the heading in force, not a running scene
// number, which is why INT. B appears as 2. The 60 action lines run on to a second page that has
// no heading of its own and keeps 0, and the forced break puts INT. B on the third.
TEST(Typeset, PageScenesFollowTheHeadings) {
  Script s;
  s.blocks = {block(BlockKind::SceneHeading, "INT. A"), action_lines(60), block(BlockKind::SceneHeading, "INT. B")};
  s.blocks[2].page_break_before = true;
  const auto ts = run(s);
  ASSERT_EQ(ts.pages.size(), 3u);
  EXPECT_EQ(typeset::page_scenes(ts.pages, s),
            (std::vector<std::optional<std::size_t>>{0, 0, 2}));
}

TEST(Typeset, BlockPagesPointAtTheFirstTextItem) {
  Script s;
  s.blocks = {action_lines(49), cue("ali"), dialogue_lines(4)};
  const auto ts = run(s);
  EXPECT_EQ(ts.block_pages, (std::vector<std::uint64_t>{0, 0, 0}));
  // There are more layouts than blocks, so the size of `layouts` must not be taken for the number
  // of blocks.
  EXPECT_EQ(ts.layouts.size() > 3, true);
}

TEST(Typeset, ReshapesOnlyTheChangedBlock) {
  Typesetter ts = make_typesetter();
  Script s;
  for (int k = 0; k < 30; ++k) {
    s.blocks.push_back(block(BlockKind::SceneHeading, "INT. ROOM " + std::to_string(k)));
    s.blocks.push_back(action_lines(3));
    s.blocks.push_back(cue("ali"));
    s.blocks.push_back(dialogue_lines(5));
  }
  const auto first = typeset::typeset_script(s, ts);
  // The count is read after a second pass, so that the third is measured against a warm cache.
  typeset::typeset_script(s, ts);
  const auto before = ts.layouts_built();
  const auto third = typeset::typeset_script(s, ts);
  EXPECT_EQ(ts.layouts_built(), before) << "nothing changed, nothing shaped";
  // The pointers are compared, not the contents: an equal layout built again would pass a
  // comparison by value and hide the wasted work.
  EXPECT_EQ(third.layouts[5].get(), first.layouts[5].get()) << "unchanged layouts are shared";

  // Each scene adds four blocks, so block 41 is the action of scene 10 and block 40 its heading.
  // Only the action is built again, and its neighbour keeps the very same layout.
  s.blocks[41].text += "x";  // one keystroke in one action
  const auto edited = typeset::typeset_script(s, ts);
  EXPECT_EQ(ts.layouts_built(), before + 1);
  EXPECT_NE(edited.layouts[41].get(), first.layouts[41].get());
  EXPECT_EQ(edited.layouts[40].get(), first.layouts[40].get());

  // The limit of 10 leaves room for a few layouts that are not blocks. Were the block layouts
  // dropped along with the paper, far more would be built for the script's 120 blocks.
  const auto before_paper = ts.layouts_built();
  s.settings.paper = Paper::A4;
  typeset::typeset_script(s, ts);
  EXPECT_LT(ts.layouts_built() - before_paper, 10u) << "paper changes keep the block layouts";
  s.settings.urdu_spacing = Spacing::Loose;
  const auto rebuilt = ts.layouts_built();
  typeset::typeset_script(s, ts);
  // The new typesetter starts empty, so its count is the full cost of this script with A4, loose
  // spacing and the edit to block 41. An equal count shows that nothing was kept, even though the
  // script's text is English.
  Typesetter fresh = make_typesetter();
  typeset::typeset_script(s, fresh);
  EXPECT_EQ(ts.layouts_built() - rebuilt, fresh.layouts_built()) << "a new Urdu spacing empties the cache";
}

// Follows the mark from its text to the matrix that places it: the text is trimmed and given a
// direction mark, then shaped at 72 points in black at 26 of 255, about a tenth opaque.
TEST(Watermark, LiesAlongTheDiagonal) {
  auto& ts = shared_typesetter();
  const ShapedText mark = typeset::shape_watermark(ts, "  DRAFT  ");
  EXPECT_EQ(mark.text, "\u200eDRAFT");
  EXPECT_EQ(mark.font_size, 72.0f);
  ASSERT_FALSE(mark.layout.lines.empty());
  EXPECT_EQ(mark.layout.lines[0].runs.back().colour, (Rgba{0, 0, 0, 26}));
  const auto m = typeset::watermark_transform(612, 792, mark);
  ASSERT_TRUE(m);
  // The y axis points down the page, so text that rises to the right has a negative b, and the
  // sign is turned for the angle. On this page the diagonal gives atan(792 / 612) = 52.31 degrees.
  const double angle = std::atan2(-m->b, m->a) * 180 / std::numbers::pi;
  EXPECT_NEAR(angle, 52.31, 0.01);
  EXPECT_NEAR(std::hypot(m->a, m->b), 1.0, 1e-9) << "short text is not scaled up";
  // The matrix maps x to a*x + c*y + e and y to b*x + d*y + f. Put through it, the middle of the
  // mark has to land on the middle of the page, 306 and 396; checking e and f alone would not show
  // that.
  const double W = mark.layout.width, H = mark.layout.height;
  EXPECT_NEAR(m->a * W / 2 + m->c * H / 2 + m->e, 306, 1e-6);
  EXPECT_NEAR(m->b * W / 2 + m->d * H / 2 + m->f, 396, 1e-6);

  // A long mark is scaled down until its width is 0.78 of the diagonal, here 0.78 * 1031.0 =
  // 804.2. The factor stops at 1, so the short mark above keeps its size.
  const ShapedText longer = typeset::shape_watermark(ts, "CONFIDENTIAL DRAFT NOT FOR CIRCULATION");
  const auto a4 = typeset::watermark_transform(595, 842, longer);
  ASSERT_TRUE(a4);
  EXPECT_NEAR(std::atan2(-a4->b, a4->a) * 180 / std::numbers::pi, 54.75, 0.01);
  EXPECT_NEAR(std::hypot(a4->a, a4->b) * longer.layout.width, 0.78 * std::hypot(595.0, 842.0), 1e-3);

  // Only spaces leave no text after trimming, and the result is then an empty optional, which a
  // caller has to test before using the matrix.
  EXPECT_FALSE(typeset::watermark_transform(612, 792, typeset::shape_watermark(ts, "   ")));
}

TEST(Typeset, DualPairsStayOutOfTheDramaLayout) {
  Script s = drama_script();
  s.blocks.push_back(cue("سارہ", true));
  s.blocks.push_back(block(BlockKind::Dialogue, "ٹھیک ہوں۔"));
  const auto ts = run(s);
  // Blocks 2 to 5 form a pair: each stands in its dual column, mirrored.
  const auto& items = ts.pages[0].items;
  // Finds the first text item of a block on the first page. A lambda that returns a value cannot
  // use ASSERT, so a miss is recorded with `ADD_FAILURE` and a default item goes back.
  auto item_of = [&](std::uint64_t b) {
    for (const auto& i : items) {
      if (i.kind == DisplayItemKind::Text && i.index == b) return i;
    }
    ADD_FAILURE() << "block " << b << " not placed";
    return DisplayItem{};
  };
  // Mirroring a cue 144 wide that starts at 172.8 gives 612 - 172.8 - 144 = 295.2, and the second
  // cue, from 396, moves to 72. The first speaker therefore stands on the right.
  EXPECT_NEAR(item_of(2).x, 612 - 172.8f - 144, 1e-3);
  EXPECT_NEAR(item_of(4).x, 612 - 396 - 144, 1e-3);
  EXPECT_EQ(layout_text(ts, item_of(2)), "علی") << "no drama colon in a pair";
  EXPECT_NE(layout_text(ts, item_of(0)).find("\nمقام: "), std::string::npos) << "the heading takes the drama header";
}

}  // namespace
}  // namespace qirt

namespace qirt {
namespace {

using namespace qirt::testing;

// The number in each heading and action makes those texts unique, while the cues and dialogues
// repeat from scene to scene.
Script two_hundred_blocks() {
  Script s;
  for (int k = 0; k < 50; ++k) {
    s.blocks.push_back(block(BlockKind::SceneHeading, "INT. ROOM " + std::to_string(k)));
    s.blocks.push_back(block(BlockKind::Action, "علی کمرے میں آتا ہے۔ " + std::to_string(k)));
    s.blocks.push_back(block(BlockKind::Character, "ali"));
    s.blocks.push_back(dialogue_lines(3));
  }
  return s;
}

// Visits every glyph of every layout, so it touches all the memory that a reader of the result
// would. Equal results add the same floats in the same order, which is why the callers can compare
// the sums exactly.
float sum_of_advances(const TypesetScript& ts) {
  float sum = 0;
  for (const auto& layout : ts.layouts) {
    for (const auto& line : layout->layout.lines) {
      for (const auto& run : line.runs) {
        for (const auto& g : run.glyphs) sum += g.advance;
      }
    }
  }
  return sum;
}

// A result has to stay readable while the typesetter that made it works on. `shown` shares layouts
// with that typesetter's cache, so the edits below must lead to new layouts and never change one
// already handed out.
TEST(TypesetThreads, ResultsAreReadAnywhereAndExportJobsTypesetApart) {
  Typesetter main_typesetter = make_typesetter();
  Script s = two_hundred_blocks();
  const TypesetScript shown = typeset::typeset_script(s, main_typesetter);
  const float expected = sum_of_advances(shown);

  // A reader on another thread while the owner typesets on; an export job
  // with a typesetter of its own at the same time.
  float read = 0;
  float exported = 0;
  std::thread reader([&] { read = sum_of_advances(shown); });
  // The script is copied when the lambda is made, before the loop below starts to edit `s`. The
  // job therefore sees the unedited text, and its sum can be held against `expected`.
  std::thread export_job([&exported, copy = s] {
    Typesetter own = make_typesetter();
    exported = sum_of_advances(typeset::typeset_script(copy, own));
  });
  for (int k = 0; k < 5; ++k) {
    s.blocks[1].text += "x";
    typeset::typeset_script(s, main_typesetter);
  }
  // `read` and `exported` are plain floats written by the other threads; joining both threads
  // first is what makes reading them here well defined.
  reader.join();
  export_job.join();
  EXPECT_EQ(read, expected);
  EXPECT_EQ(exported, expected);
}

// A bilingual script in which every block text is unique, with emphasis, a
// dual pair and forced breaks, so that a cold run shapes many layouts.
Script generated_bilingual_script(int scenes) {
  Script s;
  s.settings.language = Language::Bilingual;
  s.settings.scene_numbers = true;
  s.title.fields = {TitleField{"title", "THE RIVER / دریا", {}, {}, {}, false}};
  for (int k = 0; k < scenes; ++k) {
    const std::string n = std::to_string(k);
    if (k % 2 == 0) {
      s.blocks.push_back(block(BlockKind::SceneHeading, "int. house " + n + " - night"));
      Block action = block(BlockKind::Action, "Rain hammers the roof " + n + " times. " + words(std::size_t(k % 7) * 5));
      // Marks are half-open byte ranges. This one covers "hammers" and the next "the r", which
      // ends inside a word, so a run has to change in the middle of it.
      action.marks.push_back(Mark{5, 12, Emphasis{false, true, false}});
      action.marks.push_back(Mark{13, 18, Emphasis{true, false, true}});
      s.blocks.push_back(std::move(action));
      // Amna's cue carries the dual flag too, but it follows an action, so there is no speech for
      // it to join. Bilal's cue comes directly after her dialogue and makes the pair.
      s.blocks.push_back(cue("amna", k % 4 == 0));
      s.blocks.push_back(block(BlockKind::Dialogue, "Never enough, " + n + ". " + words(std::size_t(k % 5) * 3)));
      if (k % 4 == 0) {
        s.blocks.push_back(cue("bilal", true));
        s.blocks.push_back(block(BlockKind::Dialogue, "We wait " + n + "."));
      }
      s.blocks.push_back(block(BlockKind::Transition, "cut to " + n + ":"));
    } else {
      Block heading = block(BlockKind::SceneHeading, "اندر۔ گھر " + n + " - رات");
      // This branch sees odd k only, so in 40 scenes the break falls on scenes 1, 19 and 37.
      heading.page_break_before = k % 9 == 1;
      s.blocks.push_back(std::move(heading));
      Block action = block(BlockKind::Action, "بارش چھت پر " + n + " " + urdu_words(std::size_t(k % 6) * 4));
      // Urdu letters take two bytes each in UTF-8, so these 8 bytes are the four letters of the
      // first word.
      action.marks.push_back(Mark{0, 8, Emphasis{true, false, false}});
      s.blocks.push_back(std::move(action));
      s.blocks.push_back(cue("آمنہ"));
      s.blocks.push_back(block(BlockKind::Dialogue, "یہ کبھی کافی نہیں " + n + " " + urdu_words(std::size_t(k % 4) * 5)));
    }
  }
  return s;
}

TEST(TypesetThreads, ShapingOnWorkersGivesTheSamePagesAsOneThread) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  // The last argument is the number of worker threads; with 0 the shaping stays on the calling
  // thread, and that result is the reference.
  Typesetter alone(fonts, fonts::default_font_setup(), 0);
  Typesetter workers(fonts, fonts::default_font_setup(), 4);
  // Without this check, a typesetter that got no workers would be compared with another of its own
  // kind, and the test would pass without testing anything.
  ASSERT_EQ(workers.worker_threads(), 4u);
  Script s = generated_bilingual_script(40);
  const std::string expected = full_dump(typeset::typeset_script(s, alone));
  EXPECT_EQ(full_dump(typeset::typeset_script(s, workers)), expected);
  // Every layout is built once, on whichever thread; nothing more on a warm run.
  EXPECT_EQ(workers.layouts_built(), alone.layouts_built());
  const auto built = workers.layouts_built();
  EXPECT_EQ(full_dump(typeset::typeset_script(s, workers)), expected);
  EXPECT_EQ(workers.layouts_built(), built);
  // After an edit, the warm typesetter with workers still agrees with a cold one.
  s.blocks[7].text += " ک";
  Typesetter fresh(fonts, fonts::default_font_setup(), 0);
  EXPECT_EQ(full_dump(typeset::typeset_script(s, workers)), full_dump(typeset::typeset_script(s, fresh)));
  // Scene 0 fills blocks 0 to 6, so the edited block 7 is the heading of scene 1. It is the only
  // text that changed, hence one more layout.
  EXPECT_EQ(workers.layouts_built(), built + 1);
}

// A block of hard lines many pages long: its runs laid out on the workers
// (their lines copied there), and its page numbers shaped together on them,
// in English and in Urdu, cold, warm after an edit, and against one thread.
TEST(TypesetThreads, ALongBlocksRunsAndPageNumbersOnWorkersMatchOneThread) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  std::string text;
  // Every ninth line has an Urdu word in place of "line", so lines of both scripts alternate
  // within the one block.
  for (int k = 0; k < 2500; ++k) text += (k % 9 ? "line " : "\u0633\u0637\u0631 ") + std::to_string(k) + "\n";
  for (Language language : {Language::English, Language::Urdu}) {
    Script s;
    s.settings.language = language;
    s.blocks = {block(BlockKind::Action, "A first block."), block(BlockKind::Action, text),
                block(BlockKind::Action, "A last block.")};
    Typesetter alone(fonts, fonts::default_font_setup(), 0);
    Typesetter workers(fonts, fonts::default_font_setup(), 4);
    const TypesetScript expected = typeset::typeset_script(s, alone);
    // Makes sure the script has enough pages for their numbers to be shaped on the workers. A
    // shorter text would leave that path untried.
    ASSERT_GT(expected.pages.size(), 2 * typeset::parallel_shaping_threshold);
    EXPECT_EQ(full_dump(typeset::typeset_script(s, workers)), full_dump(expected));
    // Lines added and taken away move the page numbers' pages.
    for (const std::string& edit : {std::string("a few words\nand more lines\n\n\n"), std::string()}) {
      // The first edit takes out 30 bytes with three line ends and puts in 29 with four, so the
      // block gains a line. The second takes out those 29 and the line end after them, five lines
      // fewer. `workers` stays warm through both, while each comparison gets a cold typesetter.
      s.blocks[1].text.replace(9000, 30, edit);
      Typesetter fresh(fonts, fonts::default_font_setup(), 0);
      EXPECT_EQ(full_dump(typeset::typeset_script(s, workers)), full_dump(typeset::typeset_script(s, fresh)));
    }
  }
}

TEST(TypesetShaping, ReusingTheEnginesRepeatedShapingChangesNothing) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  Script s = generated_bilingual_script(40);
  // Adds a block that mixes a tab and both scripts, a case the generated scenes do not have.
  s.blocks.push_back(block(BlockKind::Action, "tab\tstop, " + words(20) + " \u06a9\u062a\u0627\u0628 " + urdu_words(30)));
  TextEngine::reuse_shaping_results(false);
  // The reference comes from a typesetter made after reuse was turned off. Each later run also
  // starts with an empty cache, so the engine has to shape everything there too.
  Typesetter every_time(fonts, fonts::default_font_setup(), 0);
  const std::string expected = full_dump(typeset::typeset_script(s, every_time));
  TextEngine::reuse_shaping_results(true);
  for (std::uint16_t workers : {std::uint16_t{0}, std::uint16_t{4}}) {
    Typesetter reusing(fonts, fonts::default_font_setup(), workers);
    EXPECT_EQ(full_dump(typeset::typeset_script(s, reusing)), expected) << workers << " workers";
  }
  // The other Urdu face, in the drama layout.
  Script drama = s;
  drama.settings.urdu_face = UrduFace::NotoNastaliq;
  drama.settings.language = Language::Urdu;
  drama.settings.urdu_format = Format::Drama;
  drama.settings.urdu_spacing = Spacing::Loose;
  TextEngine::reuse_shaping_results(false);
  Typesetter slow(fonts, fonts::default_font_setup(), 0);
  const std::string slow_dump = full_dump(typeset::typeset_script(drama, slow));
  TextEngine::reuse_shaping_results(true);
  Typesetter fast(fonts, fonts::default_font_setup(), 0);
  EXPECT_EQ(full_dump(typeset::typeset_script(drama, fast)), slow_dump);
  // Shows that the settings took effect: if the drama layout gave the same dump as the first one,
  // the comparison above would only repeat the earlier case.
  EXPECT_NE(slow_dump, expected);
}

TEST(TypesetShaping, EditsReshapedFromEarlierRunsMatchShapingAfresh) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  struct Edit {
    std::size_t at;      // byte offset of the change
    std::size_t erase;   // bytes removed there
    std::string insert;  // text put there
  };
  const std::string urdu = "یہ کبھی کافی نہیں ہوتا۔ تم جانتے تھے جب تم نے اسے شہر بھیجا تھا۔ ۱۲";
  const std::string english = "It is never enough, and you knew that when you sent him to the city.";
  // `npos` is cut to the size of the text further down, so an edit at `end` appends, however long
  // the text has grown.
  const std::size_t end = std::string::npos;
  struct Case {
    std::string text;
    bool rtl;
    std::vector<Mark> marks;
    std::vector<Edit> edits;
  };
  const std::vector<Case> cases = {
      {urdu, true, {}, {{end, 0, "ک"}, {end, 0, "ک"}, {end, 0, " "}, {end, 0, "گ"}, {4, 0, "ا"}, {0, 2, ""},
                        {20, 6, "بات"}, {10, 0, " INT. "}}},
      {urdu, true, {Mark{5, 30, Emphasis{true, false, true}}}, {{end, 0, "ک"}, {7, 0, "ک"}, {0, 0, "ن"}}},
      {english, false, {Mark{0, 10, Emphasis{false, true, false}}},
       {{end, 0, "x"}, {end, 0, " "}, {3, 0, "w"}, {0, 1, ""}, {30, 0, " بات "}, {end, 0, "y"}}},
  };
  // One typesetter serves all cases and is never cleared, so every edit meets the runs that
  // earlier texts left behind. The edits of a case also build on each other.
  Typesetter warm(fonts, fonts::default_font_setup(), 0);
  for (const auto& c : cases) {
    std::string text = c.text;
    for (const Edit& e : c.edits) {
      const std::size_t at = std::min(e.at, text.size());
      text.replace(at, e.erase, e.insert);
      std::vector<Mark> marks;
      // The marks keep their offsets from the case and do not move with the edits. They are only
      // cut to the current text, and one that becomes empty is dropped.
      for (Mark m : c.marks) {
        m.end = std::min(m.end, text.size());
        if (m.start < m.end) marks.push_back(m);
      }
      // This has to run while reuse is on. The reference is built with reuse off, and the switch
      // goes back on before the next edit, or the warm path would not be tried again.
      const std::string reused = dump_text(*warm.shape(text, marks, c.rtl, 252, LineAlign::Start, 12));
      // The thread's one engine would take over the piece it just laid out
      // for this text; a layout in another colour first makes it lay out anew.
      TextEngine::reuse_shaping_results(false);
      Typesetter fresh(fonts, fonts::default_font_setup(), 0);
      fresh.build_layout("", {}, c.rtl, 252, LineAlign::Start, 12, Rgba{1, 2, 3, 4});
      const std::string expected =
          dump_text(fresh.build_layout(text, marks, c.rtl, 252, LineAlign::Start, 12, Rgba{0, 0, 0, 255}));
      TextEngine::reuse_shaping_results(true);
      EXPECT_EQ(reused, expected) << text;
    }
  }
}

// A random text of English and Urdu words, digits and punctuation, cut into
// paragraphs by every delimiter the engine knows, empty ones included.
std::string random_paragraphs(std::mt19937& random, std::size_t pieces) {
  // Entries listed more than once are drawn more often: a space is three times as likely as any
  // single word. `pieces` counts entries, not bytes.
  const std::vector<std::string> parts = {"wordsmith", "river", "کہانی", "دریا", "۱۲", "42", ",", "۔", "(night)",
                                          " ", " ", " ", "\t", "\n", "\n", "\r\n", "\u2029", "\n\n", "\u200f"};
  return random_text(random, parts, pieces);
}

TEST(TypesetShaping, ParagraphsLaidOutApartMatchTheWholeTextAtOnce) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  // The seed is fixed, so every run meets the same texts and a failure can be repeated. Adding a
  // draw anywhere shifts all the random cases after it.
  std::mt19937 random(20261226);
  struct Case {
    std::string text;
    std::vector<Mark> marks;
  };
  std::vector<Case> cases = {{"", {}}, {"\n", {}}, {"one\n", {}}, {"\nلائن", {}}, {"a\r\n\r\nb\u2029", {}},
                             {words(30) + "\n\n" + urdu_words(40) + "\n", {Mark{5, 40, Emphasis{true, false, true}}}}};
  for (int k = 0; k < 40; ++k) {
    Case c{random_paragraphs(random, 20 + random() % 120), {}};
    for (int m = 0; m < 3 && !c.text.empty(); ++m) {
      // The two ends are random byte offsets, put in order, so marks can overlap and can begin or
      // end inside a character. Equal offsets would make an empty mark and are skipped. The three
      // rounds set different flags: the first and third for m = 0, the second for m = 1, the third
      // for m = 2.
      std::size_t a = random() % c.text.size(), b = random() % c.text.size();
      if (a > b) std::swap(a, b);
      if (a < b) c.marks.push_back(Mark{a, b, Emphasis{m == 0, m == 1, m != 1}});
    }
    cases.push_back(std::move(c));
  }
  // Paragraphs long enough to go to the engine in windows, words and not.
  cases.push_back({words(900), {Mark{100, 3000, Emphasis{false, true, false}}}});
  cases.push_back({urdu_words(700) + "\n" + words(20), {}});
  cases.push_back({std::string(6000, 'x') + " " + words(10), {}});
  {
    std::string tabs;  // tabs in one font: cut into pieces like any text
    // Every fourth line has no words and begins with the tab, and every ninth is followed by an
    // empty paragraph.
    for (int k = 0; k < 80; ++k) tabs += words(k % 4) + "\t" + std::to_string(k) + (k % 9 ? "\n" : "\n\n");
    cases.push_back({tabs, {}});
  }

  Typesetter typesetter(fonts, fonts::default_font_setup(), 0);
  for (const Case& c : cases) {
    for (bool rtl : {false, true}) {
      // The widths are a narrow column, a wide one and no limit at all, where only the delimiters
      // end a line. Each text is tried in both directions whatever its language, so left-to-right
      // words also occur in right-to-left paragraphs.
      for (float width : {252.0f, 432.0f, typeset::infinite_width}) {
        const LineAlign align = width == 252.0f ? LineAlign::Center : LineAlign::Start;
        TextEngine::lay_out_paragraphs_apart(false);
        const std::string whole = dump_text(typesetter.build_layout(c.text, c.marks, rtl, width, align, 12, Rgba{0, 0, 0, 255}));
        TextEngine::lay_out_paragraphs_apart(true);
        const std::string apart = dump_text(typesetter.build_layout(c.text, c.marks, rtl, width, align, 12, Rgba{0, 0, 0, 255}));
        ASSERT_EQ(apart, whole) << "rtl " << rtl << " width " << width << " text: " << c.text.substr(0, 300);
      }
    }
  }
}

TEST(TypesetShaping, CaretsFoundClusterByClusterMatchAskingOfTheWholeRun) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  std::mt19937 random(1226);
  struct Case {
    std::string text;
    std::vector<Mark> marks;
  };
  // The cases are chosen for places where glyphs and characters do not match one to one: letters
  // that join into one glyph, marks that sit on a letter, and invisible joiners. A caret cannot
  // simply be put at each glyph's edge there.
  std::vector<Case> cases = {
      {"", {}},
      {"It is never enough, and you knew that.", {Mark{3, 9, Emphasis{true, false, false}}}},
      {"office affluent fjord", {}},                                   // ligatures
      {"e\u0301te\u0301 cafe\u0301 n\u0303o", {}},                 // combining marks
      {"\u06a9\u0650\u062a\u0627\u0628\u0650 \u0645\u064f\u0642\u062f\u0651\u0633", {}},  // Urdu with vowel marks
      {"Amna \u0646\u06d2 \u06a9\u06c1\u0627 ok \u06f1\u06f2\u06f3 (night)", {Mark{0, 4, Emphasis{false, true, true}}}},
      {"\u0644\u0627 \u0644\u0627\u0644\u0627 \u200d\u0628\u200c\u0628", {}},  // lam-alef, joiners
      {"tab\tstop\t\u06a9\u062a\u0627\u0628", {}},
      {std::string(3000, 'x'), {}},
      {urdu_words(120), {Mark{10, 200, Emphasis{true, false, false}}}},
  };
  for (int k = 0; k < 30; ++k) cases.push_back({random_paragraphs(random, 10 + random() % 60), {}});
  Typesetter typesetter(fonts, fonts::default_font_setup(), 0);
  // The engine takes over the pieces of the layout before when the text is
  // the same; a layout in another colour in between makes it lay out afresh.
  auto afresh = [&](const Case& c, bool rtl, float width) {
    typesetter.build_layout("", {}, rtl, width, LineAlign::Start, 12, Rgba{1, 2, 3, 4});
    return dump_text(typesetter.build_layout(c.text, c.marks, rtl, width, LineAlign::Start, 12, Rgba{0, 0, 0, 255}));
  };
  for (const Case& c : cases) {
    for (bool rtl : {false, true}) {
      for (float width : {252.0f, typeset::infinite_width}) {
        // The slow way goes first and gives the reference. `afresh` keeps the second layout from
        // taking over the carets of the first, which would make the two equal by themselves.
        TextEngine::find_carets_by_cluster(false);
        const std::string whole_run = afresh(c, rtl, width);
        TextEngine::find_carets_by_cluster(true);
        const std::string by_cluster = afresh(c, rtl, width);
        ASSERT_EQ(by_cluster, whole_run) << "rtl " << rtl << " width " << width << " text: " << c.text.substr(0, 200);
      }
    }
  }
}

TEST(TypesetShaping, EditsInABlockOfManyParagraphsMatchLayingItOutAfresh) {
  // Each edit lays the block out again on the same engine, which takes over
  // the paragraphs the edit did not touch from the layout before.
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  Typesetter typesetter(fonts, fonts::default_font_setup(), 0);
  std::mt19937 random(7);
  std::string text;
  // One paragraph in three is Urdu and every eleventh is followed by an empty one. For k = 0 the
  // text itself is empty as well, so the block opens with empty paragraphs.
  for (int k = 0; k < 300; ++k) text += (k % 3 ? words(k % 7) : urdu_words(k % 5)) + (k % 11 ? "\n" : "\n\n");
  text += words(700);  // a paragraph laid out in windows
  std::vector<std::string> texts;
  for (int k = 0; k < 30; ++k) {
    // A random offset may fall inside a character. The loop below steps back over the bytes of the
    // form 10xxxxxx, which in UTF-8 only continue a character, so that no edit splits one.
    std::size_t at = random() % text.size();
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    switch (k % 4) {
      case 0: text.insert(at, "x"); break;
      case 1: text.insert(at, "\n"); break;
      case 2: text.insert(at, " بات "); break;
      // Erases only a line end, which joins two paragraphs. On any other character it removes
      // nothing, and the same text is then laid out twice in a row.
      case 3: text.erase(at, std::min<std::size_t>(text.size() - at, text[at] == '\n' ? 1 : 0)); break;
    }
    texts.push_back(text);
  }
  for (bool rtl : {false, true}) {
    // The references are all made before the switch is turned. In the second pass each text then
    // directly follows the one it was edited from, so the engine has something to take over;
    // alternating the two ways would put a layout of the other kind in between.
    std::vector<std::string> whole;
    TextEngine::lay_out_paragraphs_apart(false);
    for (const std::string& t : texts) {
      whole.push_back(dump_text(typesetter.build_layout(t, {}, rtl, 432, LineAlign::Start, 12, Rgba{0, 0, 0, 255})));
    }
    TextEngine::lay_out_paragraphs_apart(true);
    for (std::size_t k = 0; k < texts.size(); ++k) {
      ASSERT_EQ(dump_text(typesetter.build_layout(texts[k], {}, rtl, 432, LineAlign::Start, 12, Rgba{0, 0, 0, 255})),
                whole[k])
          << "edit " << k << " rtl " << rtl;
    }
  }
}

TEST(TypesetLongBlocks, AParagraphOf300KilobytesWrapsInItsColumnAndEveryWordIsOnAPage) {
  std::string text;
  std::size_t count = 0;
  // The words are w0, w1, w2 and so on, each different, so one that is lost, doubled or out of
  // order shows up at its own number. The last word brings the text to at least 300,000 bytes, and
  // `count` is the number of words.
  for (; text.size() < 300'000; ++count) text += (count ? " w" : "w") + std::to_string(count);
  Script s;
  s.blocks = {block(BlockKind::Action, text)};
  const TypesetScript ts = run(s);
  const DisplayItem& first = ts.pages.at(0).items.at(0);
  ASSERT_EQ(first.kind, DisplayItemKind::Text);
  const ShapedText& layout = *ts.layouts.at(first.layout);
  const float column = typeset::block_shape(BlockKind::Action, 2).width;
  std::size_t next_line = 0;
  for (const Page& page : ts.pages) {
    for (const DisplayItem& item : page.items) {
      if (item.kind != DisplayItemKind::Text) continue;
      // Items hold half-open ranges of lines. Each has to start where the one before ended, across
      // page breaks too, and the check after the loops makes the last one end with the layout.
      ASSERT_EQ(item.first_line, next_line) << "lines skipped or repeated on page " << page.number;
      next_line = item.end_line;
    }
  }
  ASSERT_EQ(next_line, layout.line_count());
  std::size_t expected = 0;  // the next word, in order
  for (std::size_t k = 0; k < layout.line_count(); ++k) {
    const LineBox& line = layout.line(k);
    ASSERT_LE(line.advance - line.trailing_space, column + 0.01f) << "line " << k;
    std::istringstream words(layout.text.substr(line.start, line.end - line.start));
    // Reading by whitespace also shows that no word is split: if "w123" were broken over two
    // lines, its first part would not equal the expected word.
    for (std::string word; words >> word; ++expected) {
      // The mark is not whitespace, so it is read as part of the first word; in UTF-8 it takes
      // three bytes.
      if (k == 0 && expected == 0) word = word.substr(3);  // the direction mark
      ASSERT_EQ(word, "w" + std::to_string(expected)) << "line " << k << ": " << layout.text.substr(line.start, 40);
    }
  }
  // The checks in the loop would still pass if the last words were missing, so the total is
  // compared as well.
  EXPECT_EQ(expected, count);
}

TEST(TypesetThreads, WorkersFollowTheParallelism) {
  EXPECT_EQ(Typesetter(FontCollection(false), fonts::default_font_setup()).worker_threads(), workers::pool_size());
  // A request for more than four workers is cut to four, so the tests above that ask for 4 run
  // with the largest number.
  EXPECT_EQ(Typesetter(FontCollection(false), fonts::default_font_setup(), 9).worker_threads(), 4u);
}

}  // namespace
}  // namespace qirt
