// A page's pending text: runs written straight into the text of their font
// and size, and runs that cannot join it leaving it as it was.
#include "../src/text_batch.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace qirt::pdf {
namespace {

bool same_glyphs(const TextGlyphs& a, const TextGlyphs& b) {
  auto glyph = [](const cairo_glyph_t& g) { return std::tuple(g.index, g.x, g.y); };
  auto cluster = [](const cairo_text_cluster_t& c) { return std::pair(c.num_bytes, c.num_glyphs); };
  if (a.glyphs.size() != b.glyphs.size() || a.clusters.size() != b.clusters.size()) return false;
  for (std::size_t k = 0; k < a.glyphs.size(); ++k)
    if (glyph(a.glyphs[k]) != glyph(b.glyphs[k])) return false;
  for (std::size_t k = 0; k < a.clusters.size(); ++k)
    if (cluster(a.clusters[k]) != cluster(b.clusters[k])) return false;
  return a.text == b.text && a.mapped == b.mapped;
}

// A left-to-right run over text[start, end) with one glyph per given
// cluster (an empty glyph where the id says so), each 6 points wide.
GlyphRun run_of(std::size_t start, std::size_t end, std::vector<std::pair<std::uint32_t, std::size_t>> glyphs,
                float size = 12) {
  GlyphRun run;
  run.start = start, run.end = end, run.font_size = size;
  for (auto [id, cluster] : glyphs) run.glyphs.push_back({id, 6, 0, 0, cluster});
  return run;
}

TEST(PdfTextBatch, RunsJoinTheTextOfTheirFontAsIfDrawnAloneAndOnesThatCannotLeaveItAsItWas) {
  // "Rain" then a noncharacter, which the text layer writes as U+FFFD.
  const std::string text = "Rain \xEF\xB7\x90 falls";
  cairo_font_face_t* const face = cairo_toy_font_face_create("sans", CAIRO_FONT_SLANT_NORMAL,
                                                             CAIRO_FONT_WEIGHT_NORMAL);
  const GlyphRun first = run_of(0, 5, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {empty_glyph, 4}});
  struct Case {
    const char* what;
    GlyphRun run;
    bool joins;
  } cases[] = {
      {"a run of the same font and size", run_of(5, 14, {{5, 5}, {6, 8}, {7, 9}, {8, 10}}), true},
      {"a run of another size", run_of(5, 14, {{5, 5}, {6, 8}}, 10), true},
      {"a first cluster at the run's end", run_of(5, 8, {{5, 8}, {6, 9}}), false},
      {"a last cluster with no bytes", run_of(5, 9, {{5, 5}, {6, 9}}), false},
      {"a first cluster inside a character", run_of(5, 14, {{5, 6}, {6, 8}}), false},
      {"nothing drawable", run_of(4, 5, {{empty_glyph, 4}}), false},
  };
  for (const Case& c : cases) {
    TextBatch batch;
    ASSERT_TRUE(add_text(batch, face, text, first, 72, 100)) << c.what;
    const TextBatch::Text before = batch.texts[0];
    EXPECT_TRUE(same_glyphs(before.glyphs, text_glyphs(text, first, 72, 100))) << c.what;

    EXPECT_EQ(add_text(batch, face, text, c.run, 300, 120), c.joins) << c.what;
    const bool own_size = c.run.font_size != first.font_size;
    ASSERT_EQ(batch.texts.size(), c.joins && own_size ? 2u : 1u) << c.what;
    if (!c.joins) {
      // Nothing of the run is left behind: not a glyph, cluster or byte.
      EXPECT_TRUE(same_glyphs(batch.texts[0].glyphs, before.glyphs)) << c.what;
      continue;
    }
    // The run's glyphs, clusters and text follow what was there, as it has
    // them drawn alone; a run of another size starts a text of its own.
    const TextGlyphs alone = text_glyphs(text, c.run, 300, 120);
    EXPECT_TRUE(alone.mapped) << c.what;
    TextGlyphs expected = own_size ? alone : before.glyphs;
    if (!own_size) {
      expected.glyphs.insert(expected.glyphs.end(), alone.glyphs.begin(), alone.glyphs.end());
      expected.clusters.insert(expected.clusters.end(), alone.clusters.begin(), alone.clusters.end());
      expected.text += alone.text;
    }
    EXPECT_TRUE(same_glyphs(batch.texts.back().glyphs, expected)) << c.what;
    if (!own_size) {
      EXPECT_EQ(batch.texts[0].glyphs.text, "Rain \xEF\xBF\xBD falls") << c.what;
    }
  }
  // A run that cannot join an empty batch starts no text.
  TextBatch batch;
  EXPECT_FALSE(add_text(batch, face, text, cases[2].run, 0, 0));
  EXPECT_TRUE(batch.texts.empty());
  cairo_font_face_destroy(face);
}

}  // namespace
}  // namespace qirt::pdf
