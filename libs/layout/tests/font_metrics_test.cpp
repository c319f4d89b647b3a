// Fonts measured by several engines on several threads at once.

#include "../src/piece_layout.hpp"

#include "qirt/layout/fonts.hpp"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <filesystem>
#include <latch>
#include <thread>
#include <vector>

namespace qirt {
namespace {

TEST(FontMetrics, FontsMeasuredOnManyThreadsAtOnceAllHaveTheirCharacterWidths) {
  // Each engine measures its fonts the first time a line is broken with
  // them; how far past a line's end it looks closely for a place to break
  // depends on the width found. Measured on many threads at once, every
  // font must still get it, and the same one for the same font.
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  const std::vector<const char*> faces = {"Courier Prime 12", "Noto Nastaliq Urdu 12", "Gulzar 12",
                                          "Courier Prime Bold 12"};
  constexpr int threads = 8;
  for (int round = 0; round < 6; ++round) {
    std::vector<int> widths(threads, -1);
    std::latch ready(threads);
    std::vector<std::thread> measuring;
    for (int k = 0; k < threads; ++k) {
      measuring.emplace_back([&, k] {
        engine::EngineContext engine = engine::open_engine_context(fonts);
        PangoFontDescription* description = pango_font_description_from_string(faces[k % faces.size()]);
        PangoFont* font = pango_context_load_font(engine.context, description);
        ready.arrive_and_wait();
        if (font) {
          PangoFontMetrics* metrics = pango_font_get_metrics(font, pango_language_from_string("en"));
          widths[k] = pango_font_metrics_get_approximate_char_width(metrics);
          pango_font_metrics_unref(metrics);
          g_object_unref(font);
        }
        pango_font_description_free(description);
        engine::close_engine_context(engine);
      });
    }
    for (std::thread& t : measuring) t.join();
    for (int k = 0; k < threads; ++k) {
      EXPECT_GT(widths[k], 0) << faces[k % faces.size()] << ", round " << round;
      EXPECT_EQ(widths[k], widths[k % faces.size()]) << faces[k % faces.size()] << ", round " << round;
    }
  }
}

TEST(FontMetrics, AFontASampleFallsBackToKeepsItsCharacterWidth) {
  // Measuring a font lays out a sample text in it; the Urdu faces have no
  // Latin letters, so the sample falls back to the Latin font, which is
  // measured then too, whichever of them the engine measures first.
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  for (const char* first : {"Gulzar 12", "Noto Nastaliq Urdu 12", "Courier Prime 12"}) {
    engine::EngineContext engine = engine::open_engine_context(fonts);
    std::vector<int> widths;
    for (const char* face : {first, "Courier Prime 12"}) {
      PangoFontDescription* description = pango_font_description_from_string(face);
      PangoFont* font = pango_context_load_font(engine.context, description);
      ASSERT_NE(font, nullptr) << face;
      PangoFontMetrics* metrics = pango_font_get_metrics(font, pango_language_from_string("en"));
      widths.push_back(pango_font_metrics_get_approximate_char_width(metrics));
      pango_font_metrics_unref(metrics);
      g_object_unref(font);
      pango_font_description_free(description);
    }
    EXPECT_GT(widths[0], 0) << first;
    EXPECT_GT(widths[1], 0) << "Courier Prime after " << first;
    engine::close_engine_context(engine);
  }
}

}  // namespace
}  // namespace qirt
