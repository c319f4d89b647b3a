// Typesetting again a script whose one speech runs over many pages (a long
// monologue pasted as one dialogue block). Shaping is cached after the first
// run, so each iteration is pagination: measuring the kept part of a broken
// speech must stay linear in the speech's lines per page.

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace qirt;

Script monologue(std::size_t lines) {
  Script s;
  std::string text;
  for (std::size_t k = 0; k < 3 * lines; ++k) text += k ? " wordsmith" : "wordsmith";  // three a dialogue line
  s.blocks = {Block::make(BlockKind::Character, "amna"), Block::make(BlockKind::Dialogue, std::move(text))};
  return s;
}

void BM_RetypesetLongSpeech(benchmark::State& state) {
  Typesetter typesetter(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)),
                        fonts::default_font_setup());
  const Script script = monologue(static_cast<std::size_t>(state.range(0)));
  std::size_t pages = typeset::typeset_script(script, typesetter).pages.size();
  for (auto _ : state) {
    const auto typeset = typeset::typeset_script(script, typesetter);
    pages = typeset.pages.size();
    benchmark::DoNotOptimize(typeset.pages.data());
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_RetypesetLongSpeech)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
