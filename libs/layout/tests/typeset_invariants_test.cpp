// Typesetting never fails on script content: whatever the blocks, flags,
// locks and settings, the result keeps the model's invariants.

#include "qirt/layout/typeset.hpp"

#include "typeset_fixture.hpp"

#include <gtest/gtest.h>

#include <random>

namespace qirt {
namespace {

using namespace qirt::testing;

// Draws come from `rng` in a fixed order, so one more pick anywhere changes every script after it.
// The standard leaves the distribution's method open, so another standard library may build other
// scripts from the same seed.
Script random_script(std::mt19937& rng) {
  static const char* const texts[] = {"", "   ", "ali", "علی", "INT. HOUSE - DAY", "اندر۔ گھر - رات",
                                      "[ BREAK ]", "وقفہ", "THE END", "ختم شد", "(beat)", "a\u00dfb",
                                      "Rain.\nMore rain.", "بات INT. بات", "x\xff"};
  Script s;
  // Gives 0 to n - 1. n must not be 0, where n - 1 would wrap round to the largest size.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  // From 0 to 39 blocks, so a script with none can come up.
  const std::size_t count = pick(40);
  for (std::size_t k = 0; k < count; ++k) {
    Block b = block(all_block_kinds[pick(block_kind_count)], texts[pick(std::size(texts))]);
    // Up to 119 words, about 20 action lines; a pick of 0 adds just the space.
    if (pick(4) == 0) b.text += " " + words(pick(120));
    if (pick(5) == 0) b.text += " " + urdu_words(pick(60));
    b.dual = pick(3) == 0;
    b.page_break_before = pick(8) == 0;
    if (pick(6) == 0) b.revision = 1;
    if (pick(10) == 0) b.page_lock = PageLock{std::to_string(pick(9) + 1), pick(2) == 0};
    // The empty check comes first because pick(0) is not allowed. The end is drawn apart from the
    // start and reaches four bytes past the text, so marks may be reversed, empty or cut through a
    // character.
    if (pick(4) == 0 && !b.text.empty()) b.marks.push_back(Mark{pick(b.text.size()), pick(b.text.size() + 5), {true, pick(2) == 0, pick(2) == 0}});
    s.blocks.push_back(std::move(b));
  }
  if (pick(2) == 0) s.title.fields.push_back(TitleField{"title", texts[pick(std::size(texts))], {}, {}, {}, pick(3) == 0});
  if (pick(2) == 0) s.title.fields.push_back(TitleField{"contact", "x", {}, std::uint8_t(pick(30)), Align::End, false});
  // The bounds are written by hand: an enumerator beyond them is never drawn.
  s.settings.language = static_cast<Language>(pick(3));
  s.settings.numerals = static_cast<Numerals>(pick(2));
  s.settings.paper = static_cast<Paper>(pick(2));
  s.settings.scene_numbers = pick(2) == 0;
  s.settings.revision = static_cast<std::uint8_t>(pick(3));
  s.settings.urdu_face = static_cast<UrduFace>(pick(2));
  s.settings.urdu_spacing = static_cast<Spacing>(pick(4));
  s.settings.urdu_format = static_cast<Format>(pick(2));
  s.settings.episode_header = pick(3) == 0;
  s.settings.scene_per_page = pick(4) == 0;
  return s;
}

TEST(TypesetInvariants, HoldForRandomScripts) {
  std::mt19937 rng(20261221);
  for (int round = 0; round < 30; ++round) {
    const Script s = random_script(rng);
    const auto ts = typeset::typeset_script(s, shared_typesetter());
    const std::size_t n = s.blocks.size();
    SCOPED_TRACE("round " + std::to_string(round));
    // These checks are fatal because the loops below index by page and block.
    ASSERT_FALSE(ts.pages.empty());
    ASSERT_GE(ts.layouts.size(), n);
    ASSERT_EQ(ts.block_maps.size(), n);
    ASSERT_EQ(ts.field_maps.size(), s.title.fields.size());
    ASSERT_EQ(ts.block_pages.size(), n);
    for (std::size_t p = 0; p < ts.pages.size(); ++p) {
      // Only the first page may go without a number; for p = 0 either value passes.
      EXPECT_EQ(ts.pages[p].numbered, p != 0 || ts.pages[0].numbered);
      for (const auto& item : ts.pages[p].items) {
        EXPECT_LT(item.layout, ts.layouts.size());
        EXPECT_LE(item.first_line, item.end_line);
        if (item.kind == DisplayItemKind::Text) {
          EXPECT_LT(item.index, n);
        }
      }
    }
    for (std::size_t b = 0; b < n; ++b) {
      const auto page = ts.block_pages[b];
      // Such a block has no page to look up.
      if (page == not_placed) continue;
      ASSERT_LT(page, ts.pages.size());
      auto holds = [&](std::size_t p) {
        for (const auto& item : ts.pages[p].items) {
          if (item.kind == DisplayItemKind::Text && item.index == b) return true;
        }
        return false;
      };
      EXPECT_TRUE(holds(page));
      // The recorded page must be the first that shows the block: one split over pages 2 and 3 is
      // recorded as 2.
      for (std::size_t p = 0; p < page; ++p) EXPECT_FALSE(holds(p));
    }
    for (std::size_t b = 0; b < n; ++b) {
      const auto& map = ts.block_maps[b];
      EXPECT_EQ(map.text_len, s.blocks[b].text.size());
      for (std::size_t k = 1; k < map.pairs.size(); ++k) {
        // `first` must rise strictly while `second` may repeat: (0,3) (1,3) passes, (1,3) (1,4)
        // does not.
        EXPECT_LT(map.pairs[k - 1].first, map.pairs[k].first);
        EXPECT_LE(map.pairs[k - 1].second, map.pairs[k].second);
      }
    }
  }
}

}  // namespace
}  // namespace qirt
