/*
 * Typesets small scripts and checks the items that printing draws from the resulting pages: their
 * kind, position, alignment, lines of text and marks. Each test builds a script, has it set by one
 * shared typesetter, then reads the result either as a whole print layout or one display item at a
 * time. Expected positions and line counts come from the shaped text behind the display item, so
 * print output is compared with the typesetting it came from. Script and typeset result are kept
 * together because both are passed to the print calls.
 */
#include "qirt/layout/print.hpp"

#include "layout_fixture.hpp"
#include "qirt/layout/typeset.hpp"

#include <gtest/gtest.h>

namespace qirt::print {
namespace {

using testing::block;

// Built on the first call and then shared, so later tests in the same process use a typesetter
// that has already set other scripts.
Typesetter& typesetter() {
  static Typesetter t = testing::make_typesetter();
  return t;
}

struct Typeset {
  Script script;
  TypesetScript ts;
  // Members are initialised in declaration order, so script must stay declared above ts:
  // typesetting reads the member, after s has been moved into it.
  explicit Typeset(Script s) : script(std::move(s)), ts(typeset::typeset_script(script, typesetter())) {}
};

// The first text item of a block on any page, with its page.
std::pair<std::size_t, const DisplayItem*> item_of(const TypesetScript& ts, std::size_t b) {
  // The pointer returned leads into ts.pages and holds only while ts lives. When no text item
  // matches, the page is 0 and the pointer null, so callers check the pointer before using either.
  for (std::size_t p = 0; p < ts.pages.size(); ++p)
    for (const DisplayItem& item : ts.pages[p].items)
      if (item.kind == DisplayItemKind::Text && item.index == b) return {p, &item};
  return {0, nullptr};
}

TEST(Print, AnActionBlockGivesOneItemWithItsLines) {
  Script script;
  script.blocks = {block(BlockKind::Action,
                         "The rain keeps drumming on the tin roof while Amina stirs the pot and "
                         "hums an old song her mother used to sing when the nights were long "
                         "and the lamps burned low.")};
  const Typeset t(std::move(script));
  const PrintLayout layout = print_layout(t.ts, t.script);
  ASSERT_EQ(layout.pages.size(), t.ts.pages.size());
  EXPECT_EQ(layout.page_width, 612);
  EXPECT_EQ(layout.page_height, 792);
  const auto [page, item] = item_of(t.ts, 0);
  ASSERT_TRUE(item);
  const ShapedText& s = *t.ts.layouts[item->layout];
  ASSERT_EQ(s.line_count(), 3u);
  std::vector<PrintItem> texts;
  // Filtering by kind leaves out whatever else stands on the page; one match then shows that three
  // lines stay together in one item.
  for (const PrintItem& p : layout.pages[page]) if (p.kind == 1) texts.push_back(p);
  ASSERT_EQ(texts.size(), 1u);
  const PrintItem& p = texts[0];
  EXPECT_EQ(p.lines.size(), 3u);
  // Line boxes are measured from the top of their layout, so the first line's top is added to the
  // item's own position.
  EXPECT_FLOAT_EQ(p.y, item->y + s.line(0).top);
  EXPECT_FLOAT_EQ(p.x, item->x);
  EXPECT_FLOAT_EQ(p.width, 432);
  EXPECT_FLOAT_EQ(p.line_height, s.line(0).bottom - s.line(0).top);
  EXPECT_EQ(p.align, 0);
  EXPECT_EQ(p.lines[0].text.rfind("The rain", 0), 0u);
  // Lines wrap at spaces, and the space at the break must not reach the printed text.
  for (const auto& line : p.lines) EXPECT_NE(line.text.back(), ' ');
}

TEST(Print, KindsAlignmentAndDisplayText) {
  Script script;
  script.settings.language = Language::Bilingual;
  script.title.fields = {TitleField{"title", "BAARISH", {}, {}, {}, false}};
  script.blocks = {
      block(BlockKind::SceneHeading, "int. kitchen - night"),
      block(BlockKind::Action, "مکان کے اندر اندھیرا ہے"),
      block(BlockKind::Centered, "THE END"),
      block(BlockKind::Centered, "ختم شد"),
  };
  // Bytes 5 to 12, the end not included, cover "kitchen". Upper-casing these letters keeps their
  // length, so the same range must come back for "KITCHEN".
  script.blocks[0].marks = {{5, 12, {true, false, false}}};
  const Typeset t(std::move(script));
  const PrintLayout layout = print_layout(t.ts, t.script);
  std::vector<PrintItem> all;
  for (const auto& page : layout.pages) all.insert(all.end(), page.begin(), page.end());
  auto find = [&](std::uint8_t kind, bool rtl) -> const PrintItem* {
    for (const PrintItem& p : all)
      if (p.kind == kind && p.rtl == rtl) return &p;
    return nullptr;
  };
  const PrintItem* title = find(title_field_kind, false);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->lines.at(0).text, "BAARISH");
  const PrintItem* heading = find(0, false);
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->lines.at(0).text, "INT. KITCHEN - NIGHT");
  EXPECT_EQ(heading->lines[0].marks, (std::vector<Mark>{{5, 12, {true, false, false}}}));
  const PrintItem* urdu = find(1, true);
  ASSERT_TRUE(urdu);
  EXPECT_EQ(urdu->align, 1) << "a right-to-left block at its start stands right";
  const PrintItem* centred = find(7, false);
  const PrintItem* centred_rtl = find(7, true);
  ASSERT_TRUE(centred && centred_rtl);
  EXPECT_EQ(centred->align, 2);
  // Unlike a block at its start, a centred one keeps the same alignment in either direction.
  EXPECT_EQ(centred_rtl->align, 2);
}

TEST(Print, TrailingSpacesAndTheMarksOverThemAreCut) {
  Script script;
  script.blocks = {block(BlockKind::Action, "Hello world   ")};
  // The text is 11 characters and three spaces, so this mark runs over "world" and the spaces to
  // 14. Cutting the spaces must pull its end back to 11.
  script.blocks[0].marks = {{6, 14, {true, false, false}}};
  const Typeset t(std::move(script));
  const auto [page, item] = item_of(t.ts, 0);
  ASSERT_TRUE(item);
  const auto printed = print_item(t.ts, *item, t.script);
  ASSERT_TRUE(printed);
  ASSERT_EQ(printed->lines.size(), 1u);
  EXPECT_EQ(printed->lines[0].text, "Hello world");
  EXPECT_EQ(printed->lines[0].marks, (std::vector<Mark>{{6, 11, {true, false, false}}}));
}

TEST(Print, SplitSpeechesKeepTheirOwnLinesOnEachPage) {
  Script script;
  for (int i = 0; i < 44; ++i) script.blocks.push_back(block(BlockKind::Action, "Filler line " + std::to_string(i) + "."));
  script.blocks.push_back(block(BlockKind::Character, "AMINA"));
  std::string speech;
  for (int i = 0; i < 30; ++i) speech += "I will wait for you by the window until the rain stops. ";
  script.blocks.push_back(block(BlockKind::Dialogue, speech));
  const Typeset t(std::move(script));
  const PrintLayout layout = print_layout(t.ts, t.script);
  // The speech was added last, and its block index also finds its shaped text in layouts.
  const std::size_t dialogue = t.script.blocks.size() - 1;
  const ShapedText& s = *t.ts.layouts[dialogue];
  std::size_t lines = 0, pages_with = 0;
  bool repeated_cue = false;
  for (std::size_t p = 0; p < t.ts.pages.size(); ++p) {
    for (const DisplayItem& item : t.ts.pages[p].items) {
      if (item.kind == DisplayItemKind::ContinuedCue)
        repeated_cue = true;
    }
    for (const PrintItem& item : layout.pages[p])
      if (item.kind == static_cast<std::uint8_t>(BlockKind::Dialogue)) {
        lines += item.lines.size();
        ++pages_with;
      }
  }
  EXPECT_GE(pages_with, 2u);
  // Equal totals show that the break neither drops a line nor prints one twice.
  EXPECT_EQ(lines, s.line_count());
  EXPECT_TRUE(repeated_cue);
  // The repeated cue, "(MORE)" and the page numbers are furniture, kind 10.
  std::size_t furniture = 0;
  for (const auto& page : layout.pages)
    for (const PrintItem& item : page)
      if (item.kind == furniture_kind) {
        ++furniture;
        EXPECT_FALSE(item.lines.empty());
      }
  EXPECT_GE(furniture, 3u);
}

TEST(Print, ItemsNamingMissingBlocksOrLinesAreLeftOut) {
  Script script;
  script.blocks = {block(BlockKind::Action, "One line.")};
  const Typeset t(std::move(script));
  const auto [page, item] = item_of(t.ts, 0);
  ASSERT_TRUE(item);
  DisplayItem past = *item;
  past.first_line = 5, past.end_line = 6;
  EXPECT_FALSE(print_item(t.ts, past, t.script));
  DisplayItem stranger = *item;
  stranger.index = 7;
  EXPECT_FALSE(print_item(t.ts, stranger, t.script));
  // A range reaching too far is cut to the lines there are: 0 to 9 gives one.
  EXPECT_TRUE(item_lines(*t.ts.layouts[0], 0, 9).size() == 1);
  EXPECT_FALSE(print_line(*t.ts.layouts[0], 1));
}

}  // namespace
}  // namespace qirt::print
