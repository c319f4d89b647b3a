// Exporting a generated 120-page bilingual script to PDF, as the export job
// does in the background: one whose scenes repeat, one whose every line is
// its own, and one whose lines draw on thousands of distinct Urdu words.
#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"
#include "qirt/pdf/pdf.hpp"

#include <benchmark/benchmark.h>

#include "bench_scripts.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace qirt;

using qirt::bench::bilingual_script;

Typesetter& typesetter() {
  static Typesetter t(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)),
                      fonts::default_font_setup());
  return t;
}

// Urdu words drawn from a small vocabulary, as the lines of one scene
// repeat a few words.
const std::vector<std::string>& small_vocabulary() {
  static const std::vector<std::string> words = {
      "میں", "کل", "صبح", "واپس", "آؤں", "گی", "تم", "انتظار", "کرنا", "بارش", "کھڑکی",
      "پر", "برس", "رہی", "ہے", "چائے", "کی", "کیتلی", "وہ", "دروازہ", "کھولتی", "اور",
      "باہر", "دیکھتی", "شام", "گھر", "راستہ", "خاموش", "آج", "پھر"};
  return words;
}

// Several thousand distinct Urdu words (letters picked at random), as a
// whole script has: each distinct word is drawn once in the file.
const std::vector<std::string>& large_vocabulary() {
  static const std::vector<std::string> words = [] {
    static const char* const letters[] = {"ا", "ب", "پ", "ت", "ٹ", "ث", "ج", "چ", "ح", "خ", "د",
                                          "ڈ", "ذ", "ر", "ز", "س", "ش", "ص", "ط", "ع", "غ", "ف",
                                          "ق", "ک", "گ", "ل", "م", "ن", "و", "ہ", "ی", "ے"};
    std::vector<std::string> out;
    std::uint32_t seed = 777;
    for (int i = 0; i < 6000; ++i) {
      std::string word;
      seed = seed * 1103515245u + 12345u;
      for (std::uint32_t k = 0, n = 2 + (seed >> 16) % 5; k < n; ++k) {
        seed = seed * 1103515245u + 12345u;
        word += letters[(seed >> 16) % 32];
      }
      out.push_back(word);
    }
    return out;
  }();
  return words;
}

// A bilingual script whose every speech and action is its own, words drawn
// from a vocabulary, so that no two lines are set alike, as in a real
// script: each Urdu line then has a hidden text of its own size.
Script distinct_bilingual_script(int scenes, const std::vector<std::string>& urdu) {
  static const char* const english[] = {"rain",  "window", "kettle", "door",   "light", "morning",
                                        "street", "quiet", "waits",  "turns",  "looks", "slowly",
                                        "again", "before", "after",  "house",  "cold",  "tea"};
  std::uint32_t seed = 12345;
  auto pick = [&](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  auto sentence = [&](auto word, std::uint32_t count, std::uint32_t least, std::uint32_t most) {
    std::string out;
    for (std::uint32_t k = 0, n = least + pick(most - least + 1); k < n; ++k)
      out.append(k ? " " : "").append(word(pick(count)));
    return out;
  };
  const auto english_word = [&](std::uint32_t k) { return std::string(english[k]); };
  const auto urdu_word = [&](std::uint32_t k) { return urdu[k]; };
  const auto urdu_count = std::uint32_t(urdu.size());
  Script script;
  script.settings.language = Language::Bilingual;
  for (int i = 0; i < scenes; ++i) {
    const std::string n = std::to_string(i + 1);
    script.blocks.push_back(Block::make(BlockKind::SceneHeading, "INT. HOUSE " + n + " - DAY"));
    script.blocks.push_back(Block::make(BlockKind::Action, "The " + sentence(english_word, 18, 8, 24) + "."));
    script.blocks.push_back(Block::make(BlockKind::Character, "عالیہ"));
    script.blocks.push_back(Block::make(BlockKind::Dialogue, sentence(urdu_word, urdu_count, 5, 22)));
    script.blocks.push_back(Block::make(BlockKind::Character, "BILAL"));
    script.blocks.push_back(Block::make(BlockKind::Dialogue, "I " + sentence(english_word, 18, 4, 14) + "."));
  }
  return script;
}

Script small_vocabulary_script(int scenes) { return distinct_bilingual_script(scenes, small_vocabulary()); }
Script large_vocabulary_script(int scenes) { return distinct_bilingual_script(scenes, large_vocabulary()); }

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
  static const TypesetScript ts = script_of_120_pages(small_vocabulary_script);
  export_120_pages(state, ts);
}
BENCHMARK(BM_ExportPdf120PagesOfDistinctLines)->Unit(benchmark::kMillisecond);

// Distinct lines whose Urdu words come from a vocabulary of thousands.
void BM_ExportPdf120PagesOfManyWords(benchmark::State& state) {
  static const TypesetScript ts = script_of_120_pages(large_vocabulary_script);
  export_120_pages(state, ts);
}
BENCHMARK(BM_ExportPdf120PagesOfManyWords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
