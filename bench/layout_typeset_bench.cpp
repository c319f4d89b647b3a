// Typesetting a generated bilingual script of about 120 pages: from a cold
// shaping cache, and again after one keystroke (which should cost one block's
// shaping plus pagination, far below a 16 ms frame).

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace qirt;

Block make(BlockKind kind, std::string text) { return Block::make(kind, std::move(text)); }

Script bilingual_script(int scenes) {
  Script s;
  s.settings.language = Language::Bilingual;
  s.settings.scene_numbers = true;
  s.title.fields = {TitleField{"title", "THE RIVER / دریا", {}, {}, {}, false},
                    TitleField{"author", "Sana Mir", {}, {}, {}, false}};
  for (int k = 0; k < scenes; ++k) {
    const std::string n = std::to_string(k);
    if (k % 2 == 0) {
      s.blocks.push_back(make(BlockKind::SceneHeading, "int. riverside house " + n + " - night"));
      s.blocks.push_back(make(BlockKind::Action, "Rain hammers the tin roof. Scene " + n +
                                                     " opens on AMNA, who counts the coins on the table twice "
                                                     "and then a third time, as if they might multiply."));
      s.blocks.push_back(make(BlockKind::Character, "amna"));
      s.blocks.push_back(make(BlockKind::Parenthetical, "(quietly)"));
      s.blocks.push_back(make(BlockKind::Dialogue, "It is never enough. It was never going to be enough, and "
                                                   "you knew that when you sent him to the city."));
      s.blocks.push_back(make(BlockKind::Character, "bilal"));
      s.blocks.push_back(make(BlockKind::Dialogue, "Then we wait for the river to go down, like every year."));
      s.blocks.push_back(make(BlockKind::Transition, "cut to:"));
    } else {
      s.blocks.push_back(make(BlockKind::SceneHeading, "اندر۔ دریا کنارے گھر " + n + " - رات"));
      s.blocks.push_back(make(BlockKind::Action, "بارش ٹین کی چھت پر برس رہی ہے۔ آمنہ میز پر رکھے سکے دو بار "
                                                 "گنتی ہے، پھر تیسری بار، جیسے وہ بڑھ جائیں گے۔"));
      s.blocks.push_back(make(BlockKind::Character, "آمنہ"));
      s.blocks.push_back(make(BlockKind::Dialogue, "یہ کبھی کافی نہیں ہوتا۔ تم جانتے تھے جب تم نے اسے شہر "
                                                   "بھیجا تھا۔"));
      s.blocks.push_back(make(BlockKind::Character, "بلال"));
      s.blocks.push_back(make(BlockKind::Dialogue, "پھر ہم دریا کے اترنے کا انتظار کریں گے، ہر سال کی طرح۔"));
    }
  }
  return s;
}

// About 120 pages.
const Script& script() {
  static const Script s = bilingual_script(315);
  return s;
}

FontCollection page_fonts() { return fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)); }

void BM_TypesetCold(benchmark::State& state) {
  const FontCollection fonts = page_fonts();
  std::size_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Typesetter typesetter(fonts, fonts::default_font_setup());
    state.ResumeTiming();
    const auto typeset = typeset::typeset_script(script(), typesetter);
    pages = typeset.pages.size();
    benchmark::DoNotOptimize(typeset.pages.data());
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_TypesetCold)->Unit(benchmark::kMillisecond);

void BM_TypesetAfterKeystroke(benchmark::State& state) {
  Typesetter typesetter(page_fonts(), fonts::default_font_setup());
  Script edited = script();
  std::size_t pages = typeset::typeset_script(edited, typesetter).pages.size();
  // An English action mid-script: its text is unique, so each keystroke
  // misses the cache exactly once.
  std::size_t target = edited.blocks.size() / 2;
  while (edited.blocks[target].kind != BlockKind::Action || edited.blocks[target].text.find("Scene") == std::string::npos) {
    ++target;
  }
  std::uint64_t shaped = 0;
  std::size_t typed = 0;
  for (auto _ : state) {
    // One character typed; after a long word, a space.
    edited.blocks[target].text += (++typed % 8 == 0) ? ' ' : 'x';
    const auto before = typesetter.layouts_built();
    const auto typeset = typeset::typeset_script(edited, typesetter);
    shaped += typesetter.layouts_built() - before;
    pages = typeset.pages.size();
    benchmark::DoNotOptimize(typeset.pages.data());
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["shaped_per_run"] =
      benchmark::Counter(static_cast<double>(shaped), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypesetAfterKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
