// Characters none of the program's fonts cover are set in an installed face,
// while what our fonts cover keeps their faces and metrics.

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/text_engine.hpp"
#include "qirt/layout/installed_fonts.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace qirt {
namespace {

LayoutRequest page_line(std::string text) {
  LayoutRequest r;
  r.text = std::move(text);
  r.families = "Courier Prime,Gulzar,Noto Nastaliq Urdu,monospace";
  r.size = 12;
  // Wide enough to keep each sample on one line, which the tests count on when they read only the
  // first line's runs.
  r.width = 1000;
  r.line_height = 12;
  return r;
}

bool drawable(std::uint32_t glyph) { return glyph != empty_glyph && (glyph & unknown_glyph_flag) == 0; }

TEST(FallbackFonts, UncoveredScriptsGetAnInstalledFaceAndOursKeepTheirs) {
  TextEngine engine(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)));
  // Measured without any other script, so that a fallback face in the same line can be shown to
  // leave the Latin advance unchanged.
  const float latin_width = engine.layout(page_line("INT. HOUSE")).full_width;
  struct Case {
    const char* name;
    char32_t probe;
    std::string words;
  };
  const Case cases[] = {{"Cyrillic", U'Ж', "Жилибыли"}, {"CJK", U'你', "你好世界"}};
  for (const Case& c : cases) {
    if (!testing::installed_font_covers(c.probe)) {
      std::printf("no installed font covers %s; skipped\n", c.name);
      continue;
    }
    const LayoutSnapshot snapshot = engine.layout(page_line("INT. HOUSE" + c.words + " سلام"));
    ASSERT_EQ(snapshot.lines.size(), 1u) << c.name;
    bool fallback_seen = false;
    for (const GlyphRun& run : snapshot.lines[0].runs) {
      for (const Glyph& g : run.glyphs) EXPECT_TRUE(drawable(g.id)) << c.name << " at byte " << g.cluster;
      const bool ours = run.font != nullptr;
      // Runs are told apart by byte offset. "INT. HOUSE" is bytes 0 to 10; the Cyrillic word has 8
      // letters of 2 bytes, so it ends at 26, a space follows, and the Urdu starts at 27.
      if (run.start < 10) {
        EXPECT_TRUE(ours && run.font_path.find("CourierPrime") != std::string::npos) << run.font_path;
        EXPECT_FLOAT_EQ(run.advance, latin_width) << "our metrics, exactly";
      } else if (run.start < 10 + c.words.size()) {
        EXPECT_FALSE(ours) << c.name << " in " << run.font_path;
        fallback_seen = true;
      } else if (run.end > 10 + c.words.size() + 1) {
        // A run holding just the space before the Urdu ends at 27 in the Cyrillic case and is not
        // checked, so either face may set it.
        EXPECT_TRUE(ours && run.font_path.find("Gulzar") != std::string::npos) << run.font_path;
      }
    }
    // Without this the case would pass even if no run had started within the uncovered word.
    EXPECT_TRUE(fallback_seen) << c.name;
  }
}

TEST(FallbackFonts, InstalledFacesOfOurFamiliesNeverStandInForOurs) {
  // However the machine's fonts are named, a family we ship means our file.
  TextEngine engine(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)));
  for (const char* families : {"Courier Prime", "Gulzar", "Noto Nastaliq Urdu"}) {
    LayoutRequest r = page_line("ab سلام");
    r.families = families;
    const LayoutSnapshot snapshot = engine.layout(r);
    for (const GlyphRun& run : snapshot.lines.at(0).runs) {
      if (run.font == nullptr) continue;  // a character the family lacks
      // Searching backwards from position 0 can match only there, so this asks whether the path
      // begins with the fonts folder.
      EXPECT_EQ(run.font_path.rfind(QIRT_FONTS_DIR, 0), 0u) << families << ": " << run.font_path;
    }
  }
}

}  // namespace
}  // namespace qirt
