// Engines on many threads at once, over a collection with more faces than
// cairo's FreeType fonts keep open at a time.

#include "../src/piece_layout.hpp"

#include "qirt/layout/fonts.hpp"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace qirt {
namespace {

TEST(OpenFaces, ManyEnginesLayingOutInMoreFacesThanAreKeptOpenAllGetTheirText) {
  // The shipped faces and the interface's (each weight of a variable face
  // is a face of its own): some thirty. cairo keeps ten open and, to open
  // another, closed one no thread held at that moment; a thread taking that
  // one up just then read a face being freed. Each thread here keeps asking
  // for faces the others left a moment ago.
  FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QIRT_FONTS_DIR) / "ui")) {
    if (entry.path().extension() != ".ttf") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(fonts.add_font_file(entry.path(), std::move(bytes)).ok()) << entry.path();
  }
  std::vector<std::string> faces = {"Courier Prime", "Courier Prime Bold", "Gulzar"};
  for (const char* weight : {"", " Medium", " SemiBold", " Bold"}) faces.push_back(std::string("Noto Nastaliq Urdu") + weight);
  for (const char* weight : {"", " Medium", " Medium Italic", " SemiBold", " Bold"}) faces.push_back(std::string("Figtree") + weight);
  for (const char* weight :
       {"", " Thin", " Ultra-Light", " Light", " Medium", " Semi-Bold", " Bold", " Ultra-Bold", " Heavy"}) {
    faces.push_back(std::string("Noto Sans Arabic") + weight);
  }
  constexpr int threads = 8;
  constexpr int rounds = 40;
  std::vector<int> empty(threads, 0);
  std::latch ready(threads);
  std::vector<std::thread> laying_out;
  for (int k = 0; k < threads; ++k) {
    laying_out.emplace_back([&, k] {
      engine::EngineContext engine = engine::open_engine_context(fonts);
      ready.arrive_and_wait();
      for (int round = 0; round < rounds; ++round) {
        for (std::size_t f = 0; f < faces.size(); ++f) {
          const std::string& face = faces[(f + static_cast<std::size_t>(k) * 5) % faces.size()];
          PangoFontDescription* description = pango_font_description_from_string((face + " 12").c_str());
          // A size of its own each round: a new scaled font over the same face.
          pango_font_description_set_size(description, (10 + round % 7) * PANGO_SCALE);
          PangoLayout* layout = pango_layout_new(engine.context);
          pango_layout_set_font_description(layout, description);
          pango_layout_set_text(layout, "Tea at midnight آدھی رات کی چائے 123", -1);
          int width = 0, height = 0;
          pango_layout_get_pixel_size(layout, &width, &height);
          if (width <= 0 || height <= 0) ++empty[k];
          g_object_unref(layout);
          pango_font_description_free(description);
        }
      }
      engine::close_engine_context(engine);
    });
  }
  for (std::thread& t : laying_out) t.join();
  for (int k = 0; k < threads; ++k) EXPECT_EQ(empty[k], 0) << "thread " << k;
}

}  // namespace
}  // namespace qirt
