// Fonts measured by several engines on several threads at once.

#include "../src/font_lookups.hpp"
#include "../src/font_metrics.hpp"
#include "../src/piece_layout.hpp"

#include "qirt/layout/fonts.hpp"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <filesystem>
#include <latch>
#include <string>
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

// A font to measure: asked for whole, or as the font a family list takes
// for one character (a fallback: the engine's layouts reach most fonts so).
struct Asked {
  const char* description;
  gunichar character;  // 0: the font asked for whole
  const char* language;
};

engine::FontMeasures measures_of(PangoContext* context, const Asked& asked) {
  PangoFontDescription* description = pango_font_description_from_string(asked.description);
  PangoLanguage* language = pango_language_from_string(asked.language);
  PangoFont* font = nullptr;
  if (asked.character == 0) {
    font = pango_context_load_font(context, description);
  } else if (PangoFontset* set = pango_context_load_fontset(context, description, language)) {
    font = pango_fontset_get_font(set, asked.character);
    g_object_unref(set);
  }
  pango_font_description_free(description);
  engine::FontMeasures out;
  if (!font) return out;
  PangoFontMetrics* m = pango_font_get_metrics(font, language);
  out = {pango_font_metrics_get_ascent(m),
         pango_font_metrics_get_descent(m),
         pango_font_metrics_get_height(m),
         pango_font_metrics_get_approximate_char_width(m),
         pango_font_metrics_get_approximate_digit_width(m),
         pango_font_metrics_get_underline_position(m),
         pango_font_metrics_get_underline_thickness(m),
         pango_font_metrics_get_strikethrough_position(m),
         pango_font_metrics_get_strikethrough_thickness(m)};
  pango_font_metrics_unref(m);
  g_object_unref(font);
  return out;
}

// Each font measured in one engine, in order, on a thread of its own.
std::vector<engine::FontMeasures> measured_in_a_new_engine(const FontCollection& fonts,
                                                           const std::vector<Asked>& order) {
  std::vector<engine::FontMeasures> out;
  std::thread([&] {
    engine::EngineContext engine = engine::open_engine_context(fonts);
    for (const Asked& asked : order) out.push_back(measures_of(engine.context, asked));
    engine::close_engine_context(engine);
  }).join();
  return out;
}

TEST(FontMetrics, EveryFontIsMeasuredAlikeWhateverWasMeasuredBeforeAndGivenSo) {
  // A font's measures must not depend on what its engine measured before
  // (the Urdu faces' English samples fall back to the Latin face, and the
  // Latin face's Urdu sample to an Urdu face). The first engine over a
  // collection to measure a font keeps its measures; later engines are
  // given them instead of laying a sample out, and must get the same: for
  // the same font (asked whole or reached through a family list), in the
  // same language, at the same size.
  const std::vector<Asked> asked = {
      {"Gulzar 12", 0, "en"},
      {"Gulzar 12", 0, "ur"},
      {"Courier Prime,Gulzar 12", 0x0628, "ur"},
      {"Courier Prime,Gulzar 12", 0x0628, "ar"},
      {"Courier Prime,Noto Nastaliq Urdu 12", 0x0628, "ur"},
      {"Noto Nastaliq Urdu Bold 12", 0, "en"},
      {"Gulzar 15", 0, "en"},
      {"Courier Prime 12", 0, "en"},
      {"Courier Prime 12", 0, "ur"},
      {"Courier Prime Bold Italic 12", 0, "en"},
      {"Gulzar,Courier Prime 12", 'a', "en"},
      {"Courier Prime 10", 0, "ur"},
  };
  auto described = [](const Asked& a) { return std::string(a.description) + ' ' + a.language; };
  auto fresh_fonts = [] { return fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)); };
  // Each font first, in an engine of its own.
  std::vector<engine::FontMeasures> expected;
  engine::font_measures_shared = false;
  for (const Asked& a : asked) {
    expected.push_back(measured_in_a_new_engine(fresh_fonts(), {a}).front());
    EXPECT_GT(expected.back().approximate_char_width, 0) << described(a);
    EXPECT_GT(expected.back().approximate_digit_width, 0) << described(a);
  }
  engine::font_measures_shared = true;
  std::vector<std::size_t> forward(asked.size()), backward;
  for (std::size_t k = 0; k < asked.size(); ++k) forward[k] = k;
  backward.assign(forward.rbegin(), forward.rend());
  auto in_order = [&](const std::vector<std::size_t>& order) {
    std::vector<Asked> out;
    for (std::size_t k : order) out.push_back(asked[k]);
    return out;
  };
  for (const auto& [first, then] : {std::pair{forward, backward}, std::pair{backward, forward}}) {
    engine::font_measures_shared = false;
    const std::vector<engine::FontMeasures> alone = measured_in_a_new_engine(fresh_fonts(), in_order(then));
    engine::font_measures_shared = true;
    // The second engine asks in another order than the first, so it takes
    // some fonts from the store before those their samples fall back to.
    const FontCollection fonts = fresh_fonts();
    measured_in_a_new_engine(fonts, in_order(first));
    const std::vector<engine::FontMeasures> given = measured_in_a_new_engine(fonts, in_order(then));
    for (std::size_t k = 0; k < then.size(); ++k) {
      const std::string what = described(asked[then[k]]) + (then == forward ? ", in order" : ", backwards");
      EXPECT_EQ(alone[k], expected[then[k]]) << what << ", alone";
      EXPECT_EQ(given[k], expected[then[k]]) << what << ", given";
    }
  }
}

}  // namespace
}  // namespace qirt
