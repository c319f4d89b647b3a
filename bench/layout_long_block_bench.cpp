// Typesetting one very long block from a cold cache: a pasted paragraph of a
// megabyte without a line break (Latin words, Urdu words, one Latin "word"
// with no space at all, spaces only), a block of many hard lines, a block
// of 100,000 emphasised words, Latin words inside a right-to-left
// embedding (80 KB and a megabyte), and a keystroke inside a block of 2,000
// lines. The cost must grow with the text, not with its square.

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace qirt;

enum Text : int { LatinWords, UrduWords, NoSpaces, SpacesOnly, HardLines, Emphasised, Embedded };

std::string long_text(Text kind, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + 32);
  std::size_t k = 0;
  if (kind == Embedded) out += "\u202B";  // right-to-left embedding, closed at the end
  while (out.size() < bytes) {
    switch (kind) {
      case LatinWords: out += (k ? " wordsmith" : "wordsmith") + std::to_string(k); break;
      case UrduWords: {
        static const char* const words[] = {"دریا", "کہانی", "بارش", "چھت", "آمنہ", "میز", "سکے", "گنتی", "شہر",
                                            "انتظار", "رات", "گھر", "کنارے", "تیسری", "بار", "جیسے", "بڑھ", "جائیں"};
        if (k) out += ' ';
        out += words[(k * 7 + k / 18) % 18];
        break;
      }
      case NoSpaces: out += "wordsmith" + std::to_string(k); break;
      case SpacesOnly: out += "          "; break;
      case HardLines: out += k ? "\nline " + std::to_string(k) : "line 0"; break;
      case Emphasised: out += (k ? " bold" : "bold") + std::to_string(k); break;
      case Embedded: out += (k ? " wordsmith" : "wordsmith") + std::to_string(k); break;
    }
    ++k;
  }
  if (kind == Embedded) out += "\u202C";
  return out;
}

// One action block; with `marks`, every word of it emphasised, in turn bold,
// italic and underlined.
Script one_block(std::string text, bool marks = false) {
  Script s;
  Block block = Block::make(BlockKind::Action, std::move(text));
  for (std::size_t at = 0, k = 0; marks && at < block.text.size(); ++k) {
    std::size_t end = block.text.find(' ', at);
    if (end == std::string::npos) end = block.text.size();
    block.marks.push_back(Mark{at, end, Emphasis{k % 3 == 0, k % 3 == 1, k % 3 == 2}});
    at = end + 1;
  }
  s.blocks = {std::move(block)};
  return s;
}

FontCollection page_fonts() { return fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)); }

void BM_TypesetLongBlockCold(benchmark::State& state) {
  const FontCollection fonts = page_fonts();
  const auto kind = static_cast<Text>(state.range(0));
  const Script script = one_block(long_text(kind, static_cast<std::size_t>(state.range(1))), kind == Emphasised);
  std::size_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Typesetter typesetter(fonts, fonts::default_font_setup());
    state.ResumeTiming();
    const auto typeset = typeset::typeset_script(script, typesetter);
    pages = typeset.pages.size();
    benchmark::DoNotOptimize(typeset.pages.data());
  }
  state.counters["pages"] = static_cast<double>(pages);
}

// One letter typed in the middle of a block of 2,000 hard lines, shaped
// again: each iteration types one more, so no layout is ever in the cache.
void BM_KeystrokeInBlockOfLines(benchmark::State& state) {
  Typesetter typesetter(page_fonts(), fonts::default_font_setup());
  const std::string text = long_text(HardLines, 2000 * 9);
  Script script = one_block(text);
  std::size_t at = text.size() / 2;
  while (text[at] != ' ') ++at;
  typeset::typeset_script(script, typesetter);
  script.blocks[0].text.insert(at, "x");
  typeset::typeset_script(script, typesetter);
  for (auto _ : state) {
    script.blocks[0].text.insert(at, "x");
    const auto typeset = typeset::typeset_script(script, typesetter);
    benchmark::DoNotOptimize(typeset.pages.data());
  }
}
BENCHMARK(BM_KeystrokeInBlockOfLines)->Unit(benchmark::kMillisecond);

}  // namespace

// Under CTest (which sets QIRT_BENCH_BRIEF) each benchmark runs once to show
// that it works: there the long blocks are a sixteenth of their size.
int main(int argc, char** argv) {
  const std::int64_t part = std::getenv("QIRT_BENCH_BRIEF") ? 16 : 1;
  benchmark::RegisterBenchmark("BM_TypesetLongBlockCold", BM_TypesetLongBlockCold)
      ->ArgNames({"text", "bytes"})
      ->Args({LatinWords, (1 << 20) / part})
      ->Args({UrduWords, (1 << 20) / part})
      ->Args({NoSpaces, (1 << 20) / part})
      ->Args({SpacesOnly, (1 << 20) / part})
      ->Args({HardLines, 100000 * 11 / part})
      ->Args({Emphasised, 100000 * 10 / part})
      ->Args({Embedded, 80 * 1024 / part})
      ->Args({Embedded, (1 << 20) / part})
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
