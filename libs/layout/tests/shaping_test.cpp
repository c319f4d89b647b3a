/*
 * Checks how text becomes laid-out lines, and how a script's blocks are turned into such layouts.
 * Most tests shape a string or a few blocks on a typesetter and read back heights, widths, fonts
 * and marks; a few call the pure helpers for marks, offset maps and boldness directly. Shaped text
 * starts with a three-byte direction mark that the caller's string lacks, so byte positions in
 * runs and glyphs lie 3 past those in the source, while emphasis marks keep the source's own
 * offsets.
 */
#include "qirt/layout/shaping.hpp"

#include "layout_fixture.hpp"

#include <gtest/gtest.h>

namespace qirt {
namespace {

using testing::make_typesetter;

// The byte counts from the start of the shaped text, direction mark included. Run ends are
// exclusive, so a byte on a boundary belongs to the run that starts there. The pointer leads into
// the layout, so the shaped text must outlive it.
const GlyphRun* run_at(const ShapedText& t, std::size_t byte) {
  for (const auto& line : t.layout.lines) {
    for (const auto& run : line.runs) {
      if (byte >= run.start && byte < run.end) return &run;
    }
  }
  return nullptr;
}

// Adds up each glyph whose cluster starts exactly at this byte, since one character may give
// several glyphs. A byte inside a cluster gives 0, the same as a glyph with no advance.
float glyph_advance_at(const ShapedText& t, std::size_t byte) {
  float sum = 0;
  for (const auto& line : t.layout.lines) {
    for (const auto& run : line.runs) {
      for (const auto& g : run.glyphs) {
        if (g.cluster == byte) sum += g.advance;
      }
    }
  }
  return sum;
}

// GoogleTest builds the fixture anew for each test, so the cache counts below start from a
// typesetter no other test has used.
class ShapingTest : public ::testing::Test {
 protected:
  Typesetter ts = make_typesetter();
};

// Letters, not direction, choose the line height: right-to-left Latin stays at 12, while text with
// Urdu letters gets 12 * 1.9 = 22.8. The word gap is 0.18 of the size, 12 * 0.18 = 2.16.
TEST_F(ShapingTest, LineFactorFollowsArabicScriptLetters) {
  const auto latin_rtl = ts.shape("HELLO", {}, true, 432, LineAlign::Start, 12);
  EXPECT_EQ(latin_rtl->layout.height, 12.0f);
  EXPECT_EQ(latin_rtl->text, "\u200fHELLO");
  const auto mixed = ts.shape("HELLO \u06a9", {}, false, 432, LineAlign::Start, 12);
  EXPECT_GE(mixed->layout.height, 22.8f - 0.001f);
  const auto urdu = ts.shape("یہ ایک جملہ ہے", {}, true, 432, LineAlign::Start, 12);
  EXPECT_NEAR(urdu->layout.height, 22.8f, 1.0f / 1024);
  EXPECT_EQ(urdu->urdu_size, 12.0f);
  EXPECT_NEAR(urdu->word_gap, 2.16f, 1e-5);
}

TEST(ColonTest, ColonTakesTheUrduStackAndSizeOnlyAfterUrdu) {
  // Neither Urdu face has a colon, so the stack ends in Courier Prime either
  // way; the Urdu size shows which stack the colon was given.
  FontSetup big_urdu = fonts::default_font_setup();
  big_urdu.urdu_scale = 1.5f;
  Typesetter ts = make_typesetter(big_urdu);
  struct Case {
    std::string text;
    float colon_size;
  };
  // With the scale at 1.5, a colon of size 18 was treated as Urdu and one of 12 was not. What
  // stands just before it decides: the Urdu digit counts as Urdu, but an ASCII 1 does not, even
  // with an Urdu word earlier in the text.
  for (const auto& c : {Case{"کردار:", 18}, Case{"۱:", 18}, Case{"منظر 1:", 12}, Case{"INT:", 12}}) {
    const auto t = ts.shape(c.text, {}, true, 432, LineAlign::Start, 12);
    const GlyphRun* colon = run_at(*t, 3 + c.text.find(':'));
    ASSERT_NE(colon, nullptr) << c.text;
    EXPECT_EQ(colon->font_size, c.colon_size) << c.text;
  }
}

TEST_F(ShapingTest, OnlySpacesBetweenTwoUrduWordsWiden) {
  FontSetup no_gap = fonts::default_font_setup();
  // A second typesetter without the gap gives the baseline, so the difference between the two
  // advances is the widening alone, whatever the font's own space measures.
  no_gap.urdu_word_gap = 0;
  Typesetter plain = make_typesetter(no_gap);
  const std::string text = " اردو  اردو word اردو";
  const auto widened = ts.shape(text, {}, true, 432, LineAlign::Start, 12);
  const auto unwidened = plain.shape(text, {}, true, 432, LineAlign::Start, 12);
  std::vector<std::size_t> spaces;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == ' ') spaces.push_back(k + 3);
  }
  ASSERT_EQ(spaces.size(), 5u);
  // Each space in a double one grows by the full gap, so the pair gains 4.32 in all.
  const bool widens[] = {false, true, true, false, false};  // leading, two between Urdu, around Latin
  for (std::size_t k = 0; k < spaces.size(); ++k) {
    const float grown = glyph_advance_at(*widened, spaces[k]) - glyph_advance_at(*unwidened, spaces[k]);
    EXPECT_NEAR(grown, widens[k] ? 2.16f : 0.0f, 1.0f / 512) << "space " << k;
  }
}

TEST_F(ShapingTest, CacheReturnsTheSameSharedLayout) {
  ts.begin_run();
  const auto first = ts.shape("INT. HOUSE", {}, false, 432, LineAlign::Start, 12);
  // The build count is taken after the first layout; if it stays the same, the second call was
  // answered from the cache and not built again to an equal result.
  const auto built = ts.layouts_built();
  const auto again = ts.shape("INT. HOUSE", {}, false, 432, LineAlign::Start, 12);
  EXPECT_EQ(first.get(), again.get());
  EXPECT_EQ(ts.layouts_built(), built);
  const auto wider = ts.shape("INT. HOUSE", {}, false, 432.5f, LineAlign::Start, 12);
  EXPECT_NE(first.get(), wider.get());
  const auto bolder = ts.shape("INT. HOUSE", {Mark{0, 3, {true, false, false}}}, false, 432, LineAlign::Start, 12);
  EXPECT_NE(first.get(), bolder.get());
  // Width and marks are both part of what a layout is found by: 432, 432.5 and the bold variant
  // make three entries.
  EXPECT_EQ(ts.cache_size(), 3u);

  // Pruning drops what has not been asked for since the latest begin_run, so the one layout shaped
  // again here is kept and the other two go.
  ts.begin_run();
  ts.shape("INT. HOUSE", {}, false, 432, LineAlign::Start, 12);
  ts.prune_cache();
  EXPECT_EQ(ts.cache_size(), 1u);
  EXPECT_EQ(wider->text, "\u200eINT. HOUSE") << "a pruned layout lives on while shared";

  // Cached layouts were shaped with the old face and spacing, so changing the setup has to empty
  // the cache.
  ts.use_urdu_setup(UrduFace::Gulzar, Spacing::Loose);
  EXPECT_EQ(ts.cache_size(), 0u);
  EXPECT_EQ(ts.setup().urdu_line_height, 1.9f * 1.1f);
}

TEST_F(ShapingTest, EmphasisReachesTheGlyphRuns) {
  const std::string text = "bold ساتھ";
  const auto t = ts.shape(text, {Mark{0, text.size(), {true, true, true}}}, false, 432, LineAlign::Start, 12);
  bool latin = false, urdu = false;
  for (const auto& run : t->layout.lines.at(0).runs) {
    // A run ending by byte 3 holds nothing but the direction mark, which lies outside the emphasis
    // and need not be underlined.
    if (run.end <= 3) continue;
    EXPECT_TRUE(run.underline);
    if (run.font_path.find("CourierPrime-Bold") != std::string::npos) latin = true;
    if (run.font_path.find("Gulzar") != std::string::npos) {
      urdu = true;
      EXPECT_TRUE(typeset::run_is_bold(run)) << "Gulzar has no bold face: emboldened";
      EXPECT_TRUE(run.synthesis.skew);
    }
  }
  EXPECT_TRUE(latin);
  EXPECT_TRUE(urdu);
}

// The weight threshold includes 600 itself: 599 is not bold, 600 is. Synthetic emboldening counts
// without any axis set.
TEST(RunIsBoldTest, WeightAxisThreshold) {
  GlyphRun run;
  run.synthesis.variations = {{axis_tag('w', 'g', 'h', 't'), 599.0f}};
  EXPECT_FALSE(typeset::run_is_bold(run));
  run.synthesis.variations = {{axis_tag('w', 'd', 't', 'h'), 700.0f}, {axis_tag('w', 'g', 'h', 't'), 600.0f}};
  EXPECT_TRUE(typeset::run_is_bold(run));
  GlyphRun emboldened;
  emboldened.synthesis.embolden = true;
  EXPECT_TRUE(typeset::run_is_bold(emboldened));
}

TEST_F(ShapingTest, BlocksGetTheirDisplayTextWidthAndDirection) {
  Script script;
  script.blocks = {testing::block(BlockKind::Character, "ali"), testing::block(BlockKind::Character, "علی"),
                   testing::block(BlockKind::Transition, "cut to:"),
                   testing::block(BlockKind::Dialogue, "Hi."), testing::block(BlockKind::Character, "zed")};
  // The flag lists run parallel to the blocks, one entry for each, so a block added to the script
  // needs an entry in every list.
  BlockFlags flags;
  flags.dual_column = {2, 2, 2, 2, 0};
  flags.continued = {true, false, false, false, false};
  flags.rtl = {false, true, false, false, false};
  flags.drama = {false, false, false, false, false};
  OffsetMaps maps;
  SharedTexts layouts;
  ts.begin_run();
  typeset::shape_blocks(script, flags, 612, {}, ts, maps, layouts);
  ASSERT_EQ(layouts.size(), 5u);
  ASSERT_EQ(maps.size(), 5u);
  EXPECT_EQ(layouts[0]->text, "\u200eALI (CONT'D)");
  EXPECT_EQ(layouts[0]->width, 237.6f);
  EXPECT_TRUE(layouts[0]->marks.empty());
  EXPECT_TRUE(layouts[1]->rtl);
  ASSERT_EQ(layouts[1]->marks.size(), 1u) << "Urdu cues are bold throughout";
  // The mark ends at 6, three letters of two bytes each, without the direction mark.
  EXPECT_EQ(layouts[1]->marks[0], (Mark{0, std::string("علی").size(), {true, false, false}}));
  EXPECT_EQ(layouts[2]->text, "\u200eCUT TO:");
  EXPECT_EQ(layouts[2]->align, LineAlign::End);
  // End alignment is checked at the line's far edge, as its x alone would shift with the width of
  // the words.
  EXPECT_NEAR(layouts[2]->layout.lines[0].x + layouts[2]->layout.width, 432.0f, 0.001f);
  EXPECT_EQ(layouts[4]->width, 144.0f);
}

TEST_F(ShapingTest, AnEmptyContinuedWordAddsNoSpaceToTheCue) {
  Script script;
  script.blocks = {testing::block(BlockKind::Character, "ali")};
  script.vocabulary.words[{false, Keyword::Continued}] = "";  // as a damaged file may hold
  BlockFlags flags;
  flags.dual_column = {2};
  flags.continued = {true};
  flags.rtl = {false};
  flags.drama = {false};
  OffsetMaps maps;
  SharedTexts layouts;
  ts.begin_run();
  typeset::shape_blocks(script, flags, 612, {}, ts, maps, layouts);
  ASSERT_EQ(layouts.size(), 1u);
  EXPECT_EQ(layouts[0]->text, "\u200eALI");
}

TEST(TitleFieldMapsTest, OneIdentityMapPerField) {
  TitlePage title;
  // The sharp s takes two bytes, so the first length is 7, not 6. The empty field still gets a
  // map, which keeps maps and fields at the same indexes.
  title.fields = {TitleField{"title", "Straße", {}, {}, {}, false}, TitleField{"x", "", {}, {}, {}, true}};
  const auto maps = typeset::title_field_maps(title);
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_TRUE(maps[0].pairs.empty());
  EXPECT_EQ(maps[0].text_len, std::string("Straße").size());
  EXPECT_EQ(maps[1].text_len, 0u);
}

TEST(DramaMarksTest, HeadingLabelsAndCues) {
  // Five lines give four marks: the whole first line, then three labels up to and including their
  // colons, with or without a space after. The last line has no colon and gets none.
  const std::string header = "منظر ۱\nکردار: علی\nمقام: گھر\nوقت:دن\nاور";
  const auto marks = typeset::drama_marks(BlockKind::SceneHeading, header);
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_EQ(marks[0], (Mark{0, header.find('\n'), {true, false, true}}));
  const std::size_t second = header.find('\n') + 1;
  EXPECT_EQ(marks[1], (Mark{second, second + std::string("کردار:").size(), {true, false, false}}));
  EXPECT_EQ(typeset::drama_marks(BlockKind::SceneHeading, "").size(), 1u) << "an empty first line is marked";
  // The mark stops after the colon, at byte 7, and leaves out the trailing spaces.
  const auto cue = typeset::drama_marks(BlockKind::Character, "علی:  ");
  ASSERT_EQ(cue.size(), 1u);
  EXPECT_EQ(cue[0].end, std::string("علی:").size());
  EXPECT_TRUE(typeset::drama_marks(BlockKind::Dialogue, "بات").empty());
}

TEST_F(ShapingTest, DramaBlocksTakeTheirPiecesAndWidths) {
  Script script;
  script.settings.urdu_format = Format::Drama;
  script.settings.language = Language::Urdu;
  script.blocks = {testing::block(BlockKind::Character, "علی"), testing::block(BlockKind::Dialogue, "کیا حال ہے؟")};
  BlockFlags flags;
  flags.dual_column = {2, 2};
  flags.continued = {false, false};
  flags.rtl = {true, true};
  flags.drama = {true, true};
  OffsetMaps maps;
  SharedTexts layouts;
  typeset::shape_blocks(script, flags, 612, {std::nullopt, std::nullopt}, ts, maps, layouts);
  ASSERT_EQ(layouts.size(), 2u);
  EXPECT_EQ(layouts[0]->text, "\u200fعلی:");
  EXPECT_EQ(layouts[0]->width, 82.8f);
  // The cue gains a colon its source lacks, so its map cannot be the plain identity, which has no
  // pairs.
  EXPECT_FALSE(maps[0].pairs.empty());
  // In inches, 8.5 - 1.5 - 1.3 = 5.7, or 410.4 points.
  EXPECT_NEAR(layouts[1]->width, (612.0f / 72 - 1.5f - 1.3f) * 72, 1e-3);
}

}  // namespace
}  // namespace qirt
