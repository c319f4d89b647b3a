// The engines over one font collection share their font lookups: the first
// engine to ask fontconfig keeps the answer, the others take a copy, and
// each lookup runs on the thread that asks. These lay bilingual texts out
// cold on the pool and on several threads at once over one collection, and
// compare them with one thread asking fontconfig everything itself, by
// exact dump; and check that two collections never share a lookup.

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"

#include "typeset_fixture.hpp"

#include "../src/font_collection_impl.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace qirt {
namespace {

using namespace qirt::testing;

FontCollection bundled_fonts() { return fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)); }

std::size_t lookups_kept(const FontCollection& fonts) { return fonts.impl()->lookups->answers(); }

// Texts that ask for the Latin and both Urdu faces, plain, bold and italic,
// at two sizes, with digits of both kinds, a Cyrillic word only the
// system's faces have, and letters no face has.
struct Text {
  std::string text;
  std::vector<Mark> marks;
  bool rtl = false;
  float size = 12;
};

std::vector<Text> bilingual_texts() {
  const std::string urdu = "یہ کبھی کافی نہیں ہوتا۔ تم جانتے تھے جب تم نے اسے شہر بھیجا تھا۔ ۱۲";
  return {
      {"Rain hammers the tin roof. Scene 12 opens on AMNA.", {Mark{5, 12, Emphasis{true, false, false}}}},
      {urdu, {}, true},
      {urdu + " river (سچ) 42", {Mark{0, 20, Emphasis{true, true, false}}}, true, 15},
      {"CUT TO: Жизнь نمستے नमस्ते ب\u0870ب and back", {Mark{0, 7, Emphasis{false, true, true}}}},
  };
}

std::string layouts(const FontCollection& fonts, UrduFace face) {
  Typesetter typesetter(fonts, fonts::urdu_font_setup(fonts::default_font_setup(), face, Spacing::Normal), 0);
  std::string out;
  for (const Text& t : bilingual_texts()) {
    out += dump_text(
        typesetter.build_layout(t.text, t.marks, t.rtl, 252, LineAlign::Start, t.size, Rgba{0, 0, 0, 255}));
  }
  return out;
}

Script short_script(UrduFace face) {
  Script s;
  s.settings.language = Language::Bilingual;
  s.settings.urdu_face = face;
  s.title.fields = {TitleField{"title", "THE RIVER / دریا", {}, {}, {}, false}};
  s.blocks = {block(BlockKind::SceneHeading, "int. riverside house 0 - night"),
              block(BlockKind::Action, "Rain hammers the tin roof. Scene 0 opens on AMNA, who counts the coins."),
              block(BlockKind::Character, "amna"), block(BlockKind::Dialogue, "It is never enough."),
              block(BlockKind::SceneHeading, "اندر۔ دریا کنارے گھر ۱ - رات"),
              block(BlockKind::Action, "بارش ٹین کی چھت پر برس رہی ہے۔ آمنہ میز پر رکھے سکے دو بار گنتی ہے۔ OK नमस्ते"),
              block(BlockKind::Character, "آمنہ"), block(BlockKind::Dialogue, "یہ کبھی کافی نہیں ہوتا۔ ب\u0870ب")};
  return s;
}

std::string typeset(const FontCollection& fonts, UrduFace face, std::uint16_t workers) {
  Typesetter typesetter(fonts, fonts::default_font_setup(), workers);
  return full_dump(typeset::typeset_script(short_script(face), typesetter));
}

// What one thread gives over fonts loaded for it, every engine asking
// fontconfig itself and shaping afresh.
std::string alone(const std::function<std::string(const FontCollection&)>& make) {
  TextEngine::share_font_lookups(false);
  TextEngine::reuse_shaping_results(false);
  std::string out;
  std::thread([&] {
    const FontCollection fonts = bundled_fonts();
    out = make(fonts);
    EXPECT_EQ(lookups_kept(fonts), 0u);
  }).join();
  TextEngine::reuse_shaping_results(true);
  TextEngine::share_font_lookups(true);
  return out;
}

TEST(FontLookups, ColdLayoutsOverOneCollectionMatchOneThreadAskingFontconfigItself) {
  for (UrduFace face : {UrduFace::Gulzar, UrduFace::NotoNastaliq}) {
    const std::string expected_script = alone([&](const FontCollection& fonts) { return typeset(fonts, face, 0); });
    const std::string expected_texts = alone([&](const FontCollection& fonts) { return layouts(fonts, face); });
    ASSERT_NE(expected_texts.find("/usr/share/fonts/"), std::string::npos);  // a system face was looked up
    const FontCollection fonts = bundled_fonts();
    // A cold script on the pool, then three new engines at once, each
    // asking what the others ask.
    std::string script;
    std::thread([&] { script = typeset(fonts, face, 4); }).join();
    EXPECT_GT(lookups_kept(fonts), 0u);
    std::vector<std::string> texts(3);
    std::vector<std::thread> threads;
    for (std::string& out : texts) threads.emplace_back([&] { out = layouts(fonts, face); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(script, expected_script) << int(face);
    for (const std::string& out : texts) EXPECT_EQ(out, expected_texts) << int(face);
    // A further engine lists the collection's faces as the others did,
    // without asking fontconfig. (Which fonts a layout looks up may depend
    // on which of its words were shaped ahead in time, so only the listing
    // every engine makes is counted.)
    const std::size_t kept = lookups_kept(fonts);
    std::thread([&] { TextEngine engine(fonts); }).join();
    EXPECT_EQ(lookups_kept(fonts), kept) << int(face);
  }
}

void put_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Collections of other faces, one made as another is dropped (its
// configuration may take the same address), each keep lookups of their own.
TEST(FontLookups, TwoCollectionsNeverShareALookup) {
  const auto dir = std::filesystem::temp_directory_path() / ("qirt-font-lookups-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path fonts_dir(QIRT_FONTS_DIR);
  put_file(fonts_dir / "CourierPrime-Regular.ttf", dir / "CourierPrime-Regular.ttf");
  put_file(fonts_dir / "NotoNastaliqUrdu-Variable.ttf", dir / "NotoNastaliqUrdu-Variable.ttf");
  auto laid_out = [](const FontCollection& fonts) {
    std::string out;
    std::thread([&] { out = layouts(fonts, UrduFace::Gulzar); }).join();
    return out;
  };
  TextEngine::share_font_lookups(false);
  const std::string few_faces = laid_out(fonts::load_font_collection(dir));
  const std::string all_faces = laid_out(bundled_fonts());
  TextEngine::share_font_lookups(true);
  ASSERT_NE(few_faces, all_faces);  // no Gulzar, no bold Latin face: other fonts

  for (int round = 0; round < 3; ++round) {
    std::string all, few;
    std::size_t kept_by_all = 0;
    {
      const FontCollection fonts = bundled_fonts();
      all = laid_out(fonts);
      kept_by_all = lookups_kept(fonts);
    }
    const FontCollection others = fonts::load_font_collection(dir);
    EXPECT_EQ(lookups_kept(others), 0u);
    few = laid_out(others);
    EXPECT_EQ(all, all_faces) << round;
    EXPECT_EQ(few, few_faces) << round;
    EXPECT_GT(kept_by_all, 0u);
    EXPECT_GT(lookups_kept(others), 0u);
  }
  // Both at once, on threads of their own.
  const FontCollection all_fonts = bundled_fonts();
  const FontCollection few_fonts = fonts::load_font_collection(dir);
  std::string all, few;
  std::thread a([&] { all = laid_out(all_fonts); });
  std::thread b([&] { few = laid_out(few_fonts); });
  a.join();
  b.join();
  EXPECT_EQ(all, all_faces);
  EXPECT_EQ(few, few_faces);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qirt
