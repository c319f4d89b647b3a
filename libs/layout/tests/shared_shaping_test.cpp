// Every engine over one font collection shares its faces and the words shaped
// with them, and a short cold script's Urdu words are shaped ahead on the
// pool, straight with HarfBuzz. These compare runs over one collection, on
// the pool and on several threads, with one thread shaping every run afresh,
// by exact dump, and check that two collections never share a face or a word.

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"

#include "typeset_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

namespace qirt {
namespace {

using namespace qirt::testing;

FontCollection bundled_fonts() { return fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)); }

// Runs `work` on a thread of its own: a thread that has never laid out has
// no engine, so it makes one over the collection it is given.
void on_a_new_thread(const std::function<void()>& work) { std::thread(work).join(); }

// What one thread gives shaping every run afresh, over fonts loaded for it.
template <class Make>
std::string shaped_afresh(Make make) {
  TextEngine::reuse_shaping_results(false);
  std::string out;
  on_a_new_thread([&] { out = make(bundled_fonts()); });
  TextEngine::reuse_shaping_results(true);
  return out;
}

Script short_script(UrduFace face, std::vector<Block> blocks) {
  Script s;
  s.settings.language = Language::Bilingual;
  s.settings.scene_numbers = true;
  s.settings.urdu_face = face;
  s.title.fields = {TitleField{"title", "THE RIVER / دریا", {}, {}, {}, false}};
  s.blocks = std::move(blocks);
  return s;
}

// Short scripts, whose Urdu words are shaped ahead, and one long enough to be
// shaped on the pool block by block.
std::vector<std::vector<Block>> short_scripts() {
  Block marked = block(BlockKind::Action, "بارش ٹین کی چھت پر برس رہی ہے۔ آمنہ میز پر رکھے سکے دو بار گنتی ہے");
  marked.marks = {Mark{4, 30, Emphasis{true, false, false}}, Mark{60, 75, Emphasis{false, true, true}}};
  std::vector<Block> pooled;
  for (int k = 0; k < 12; ++k) {
    const std::string n = std::to_string(k);
    pooled.push_back(block(BlockKind::SceneHeading, "اندر۔ گھر " + n + " - رات"));
    pooled.push_back(block(BlockKind::Action, "بارش چھت پر " + n + " " + urdu_words(std::size_t(k % 3) * 7)));
    pooled.push_back(block(BlockKind::Dialogue, "It is never enough " + n + ", یہ کبھی کافی نہیں"));
  }
  return {
      {block(BlockKind::SceneHeading, "int. riverside house 0 - night"),
       block(BlockKind::Action, "Rain hammers the tin roof. Scene 0 opens on AMNA, who counts the coins."),
       block(BlockKind::Character, "amna"), block(BlockKind::Parenthetical, "(quietly)"),
       block(BlockKind::Dialogue, "It is never enough."), block(BlockKind::Transition, "cut to:"),
       block(BlockKind::SceneHeading, "اندر۔ دریا کنارے گھر ۱ - رات"),
       block(BlockKind::Action, "بارش ٹین کی چھت پر برس رہی ہے۔ آمنہ میز پر رکھے سکے دو بار گنتی ہے، پھر تیسری "
                                "بار، جیسے وہ بڑھ جائیں گے۔ منظر ۱")},
      // Urdu only, with English words, digits, brackets and marks inside,
      // and a letter no face has.
      {block(BlockKind::Character, "آمنہ"), block(BlockKind::Parenthetical, "(آہستہ سے)"),
       block(BlockKind::Dialogue, "یہ کبھی کافی نہیں ہوتا۔ OK, 42 (سچ) " + urdu_words(40) + " ۱۲، ۳۴ river ب\u0870ب "),
       marked, block(BlockKind::Dialogue, "  دو  سپیس   اور  آخر میں سپیس  ")},
      // One long Urdu block.
      {block(BlockKind::Action, urdu_words(30) + " " + "پھر ہم دریا کے اترنے کا انتظار کریں گے، ہر سال کی طرح۔ " +
                                    urdu_words(30))},
      pooled,
  };
}

// A cold typeset of `s` over fonts loaded for it, with each number of
// workers, and then the same script on another thread over the same fonts
// (whose engine takes its words from the store), against one thread
// shaping every run afresh.
void expect_cold_runs_match_shaping_afresh(const Script& s, const std::vector<std::uint16_t>& worker_counts,
                                           const std::string& what) {
  auto typeset = [&](const FontCollection& fonts, std::uint16_t workers) {
    Typesetter typesetter(fonts, fonts::default_font_setup(), workers);
    return full_dump(typeset::typeset_script(s, typesetter));
  };
  const std::string expected = shaped_afresh([&](const FontCollection& fonts) { return typeset(fonts, 0); });
  for (std::uint16_t workers : worker_counts) {
    const FontCollection fonts = bundled_fonts();
    std::string cold, warm_store;
    on_a_new_thread([&] { cold = typeset(fonts, workers); });
    on_a_new_thread([&] { warm_store = typeset(fonts, 0); });
    EXPECT_EQ(cold, expected) << what << ", " << workers << " workers";
    EXPECT_EQ(warm_store, expected) << what << ", " << workers << " workers, after";
  }
}

TEST(SharedShaping, ColdScriptsOverOneCollectionMatchOneThreadShapingAfresh) {
  for (UrduFace face : {UrduFace::Gulzar, UrduFace::NotoNastaliq}) {
    for (const auto& blocks : short_scripts()) {
      expect_cold_runs_match_shaping_afresh(short_script(face, blocks), {4},
                                            std::to_string(int(face)) + ' ' + blocks.front().text);
    }
  }
}

// Title pages, whose Urdu is shaped ahead with the blocks', and scripts where
// the engine shapes the Urdu words otherwise than the rule says: at another
// size (the longest Urdu is a title at 20 points), or only in bold (in a
// variable face, bold is other coordinates), so that no word shows the rule.
TEST(SharedShaping, ColdTitlePagesAndWordsShapedOtherwiseThanByRuleMatchShapingAfresh) {
  const Block action = block(BlockKind::Action, "بارش ٹین کی چھت پر برس رہی ہے۔ آمنہ میز پر رکھے سکے");
  const std::vector<Block> english = {block(BlockKind::SceneHeading, "int. house - night"),
                                      block(BlockKind::Action, "Rain on the roof."),
                                      block(BlockKind::Character, "amna"),
                                      block(BlockKind::Dialogue, "It is never enough.")};
  struct Case {
    std::string what;
    std::vector<TitleField> title;
    std::vector<Block> blocks;
  };
  const std::vector<Case> cases = {
      {"a large Urdu title",
       {TitleField{"title", "دریا کنارے ایک گھر اور " + urdu_words(12), {}, 20, Align::Center, false},
        TitleField{"author", "ثنا میر", {Mark{0, 6, Emphasis{true, false, false}}}, {}, {}, false},
        TitleField{"contact", "لاہور، پاکستان ۱۲۳", {}, {}, Align::End, false},
        TitleField{"notes", "مسودہ (draft) 2", {}, 10, {}, false},
        TitleField{"credit", "لکھا گیا", {}, {}, {}, true}},
       {action, block(BlockKind::Dialogue, "یہ کبھی کافی نہیں ہوتا۔")}},
      {"Urdu in the title only", {TitleField{"title", "THE RIVER / دریا کنارے", {}, {}, {}, false}}, english},
      {"a long Urdu block, of which the first pages are shaped ahead",
       {TitleField{"title", "دریا", {}, {}, {}, false}},
       {block(BlockKind::Action, urdu_words(1500) + " پھر ہم دریا کے اترنے کا انتظار کریں گے"), action}},
      {"Urdu in bold only",
       {TitleField{"title", "THE RIVER", {}, {}, {}, false}},
       {block(BlockKind::SceneHeading, "اندر۔ دریا کنارے گھر ۱ - رات"), block(BlockKind::Character, "آمنہ"),
        block(BlockKind::Action, "Rain."), block(BlockKind::SceneHeading, "باہر۔ دریا - دن")}},
  };
  for (UrduFace face : {UrduFace::Gulzar, UrduFace::NotoNastaliq}) {
    for (const Case& c : cases) {
      Script s = short_script(face, c.blocks);
      s.title.fields = c.title;
      expect_cold_runs_match_shaping_afresh(s, {1, 2, 4}, std::to_string(int(face)) + ' ' + c.what);
    }
  }
}

// The text in each face and at each size asked, plain and with its first
// words emphasised (an English word in two faces of one family).
std::string urdu_layouts(const FontCollection& fonts, const std::vector<UrduFace>& faces,
                         const std::vector<float>& sizes) {
  const std::string text = "river یہ کبھی کافی نہیں ہوتا۔ river تم جانتے تھے جب تم نے اسے شہر بھیجا تھا۔ ۱۲";
  std::string out;
  for (UrduFace face : faces) {
    Typesetter typesetter(fonts, fonts::urdu_font_setup(fonts::default_font_setup(), face, Spacing::Normal), 0);
    for (float size : sizes) {
      out += dump_text(typesetter.build_layout(text, {}, true, 252, LineAlign::Start, size, Rgba{0, 0, 0, 255}));
      out += dump_text(typesetter.build_layout(text, {Mark{0, 26, Emphasis{true, true, false}}}, true, 252,
                                               LineAlign::Start, size, Rgba{0, 0, 0, 255}));
    }
  }
  return out;
}

TEST(SharedShaping, TheSameWordsInAnotherFaceOrAtAnotherSizeTakeNothingFromTheStore) {
  const std::vector<UrduFace> faces = {UrduFace::NotoNastaliq, UrduFace::Gulzar};
  const std::string expected =
      shaped_afresh([&](const FontCollection& fonts) { return urdu_layouts(fonts, faces, {15, 12}); });
  const FontCollection fonts = bundled_fonts();
  on_a_new_thread([&] { urdu_layouts(fonts, {UrduFace::Gulzar}, {12}); });
  std::string shared;
  on_a_new_thread([&] { shared = urdu_layouts(fonts, faces, {15, 12}); });
  EXPECT_EQ(shared, expected);
}

void put_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Two collections loaded from one folder, the Urdu file replaced between
// them by another face under the same name: each shapes with the bytes it
// registered, whatever the file holds by the time its engines make faces.
TEST(SharedShaping, CollectionsOfOtherFontsAtTheSamePathShareNothing) {
  const auto dir = std::filesystem::temp_directory_path() / ("qirt-shared-shaping-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path fonts_dir(QIRT_FONTS_DIR);
  put_file(fonts_dir / "CourierPrime-Regular.ttf", dir / "CourierPrime-Regular.ttf");
  const auto urdu = dir / "urdu.ttf";
  auto layouts = [](const FontCollection& fonts) {
    std::string out;
    on_a_new_thread([&] { out = urdu_layouts(fonts, {UrduFace::Gulzar}, {12}); });
    return out;
  };
  put_file(fonts_dir / "Gulzar-Regular.ttf", urdu);
  TextEngine::reuse_shaping_results(false);
  const std::string gulzar = layouts(fonts::load_font_collection(dir));
  TextEngine::reuse_shaping_results(true);
  const FontCollection first = fonts::load_font_collection(dir);
  const std::string first_before = layouts(first);

  put_file(fonts_dir / "NotoNastaliqUrdu-Variable.ttf", urdu);
  TextEngine::reuse_shaping_results(false);
  const std::string nastaliq = layouts(fonts::load_font_collection(dir));
  TextEngine::reuse_shaping_results(true);
  const FontCollection second = fonts::load_font_collection(dir);
  EXPECT_EQ(layouts(second), nastaliq);
  EXPECT_EQ(layouts(first), gulzar);
  EXPECT_EQ(first_before, gulzar);
  EXPECT_NE(gulzar, nastaliq);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qirt
