// Exporting a generated 120-page bilingual script to PDF, as the export job
// does in the background: one whose scenes repeat, and one whose every line
// is its own.
#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"
#include "qirt/pdf/pdf.hpp"

#include <benchmark/benchmark.h>

#include "bench_scripts.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using namespace qirt;

using qirt::bench::bilingual_script;

Typesetter& typesetter() {
  static Typesetter t(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)),
                      fonts::default_font_setup());
  return t;
}

// A bilingual script whose every speech and action is its own, words drawn
// from a small vocabulary, so that no two lines are set alike, as in a real
// script: each Urdu line then has a hidden text of its own size.
Script distinct_bilingual_script(int scenes) {
  static const char* const urdu[] = {
      "میں", "کل", "صبح", "واپس", "آؤں", "گی", "تم", "انتظار", "کرنا", "بارش", "کھڑکی",
      "پر", "برس", "رہی", "ہے", "چائے", "کی", "کیتلی", "وہ", "دروازہ", "کھولتی", "اور",
      "باہر", "دیکھتی", "شام", "گھر", "راستہ", "خاموش", "آج", "پھر"};
  static const char* const english[] = {"rain",  "window", "kettle", "door",   "light", "morning",
                                        "street", "quiet", "waits",  "turns",  "looks", "slowly",
                                        "again", "before", "after",  "house",  "cold",  "tea"};
  std::uint32_t seed = 12345;
  auto pick = [&](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  auto sentence = [&](const char* const* words, std::uint32_t count, std::uint32_t least,
                      std::uint32_t most) {
    std::string out;
    for (std::uint32_t k = 0, n = least + pick(most - least + 1); k < n; ++k)
      out.append(k ? " " : "").append(words[pick(count)]);
    return out;
  };
  Script script;
  script.settings.language = Language::Bilingual;
  for (int i = 0; i < scenes; ++i) {
    const std::string n = std::to_string(i + 1);
    script.blocks.push_back(Block::make(BlockKind::SceneHeading, "INT. HOUSE " + n + " - DAY"));
    script.blocks.push_back(Block::make(BlockKind::Action, "The " + sentence(english, 18, 8, 24) + "."));
    script.blocks.push_back(Block::make(BlockKind::Character, "عالیہ"));
    script.blocks.push_back(Block::make(BlockKind::Dialogue, sentence(urdu, 30, 5, 22)));
    script.blocks.push_back(Block::make(BlockKind::Character, "BILAL"));
    script.blocks.push_back(Block::make(BlockKind::Dialogue, "I " + sentence(english, 18, 4, 14) + "."));
  }
  return script;
}

// Scenes added until the script runs to 120 pages.
TypesetScript script_of_120_pages(Script (*make)(int)) {
  int scenes = 100;
  TypesetScript out = typeset::typeset_script(make(scenes), typesetter());
  while (out.pages.size() < 120) {
    scenes += std::max<int>(1, int(double(scenes) * (120.0 - double(out.pages.size())) /
                                   double(out.pages.size())));
    out = typeset::typeset_script(make(scenes), typesetter());
  }
  return out;
}

void export_120_pages(benchmark::State& state, const TypesetScript& ts) {
  PdfMeta meta;
  meta.title = "Baarish";
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = pdf::export_script_pdf(ts, meta);
    if (!pdf.ok()) {
      state.SkipWithError(pdf::describe_error(pdf.error()).c_str());
      break;
    }
    bytes = pdf->size();
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pages"] = double(ts.pages.size());
  state.counters["bytes"] = double(bytes);
}

void BM_ExportPdf120Pages(benchmark::State& state) {
  static const TypesetScript ts = script_of_120_pages(bilingual_script);
  export_120_pages(state, ts);
}
BENCHMARK(BM_ExportPdf120Pages)->Unit(benchmark::kMillisecond);

void BM_ExportPdf120PagesOfDistinctLines(benchmark::State& state) {
  static const TypesetScript ts = script_of_120_pages(distinct_bilingual_script);
  export_120_pages(state, ts);
}
BENCHMARK(BM_ExportPdf120PagesOfDistinctLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
