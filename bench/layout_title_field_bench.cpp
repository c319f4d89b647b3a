// Typesetting a title page whose one field is a long text at a tiny size,
// from a cold cache: pairs of a right-to-left override and an Urdu letter
// (the field's text never closes an override; one letter again and again,
// and letters in an order that never repeats), Latin words and Urdu words,
// in a standard field and in a field of the foot block, at 1 point; and the
// same texts as an action block, for comparison. The cost must grow with the
// text, not with the square of a line's length: 8,000 override pairs once
// took 14 to 32 s.

#include "qirt/core/title_page.hpp"
#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace qirt;

enum Text : int { Overrides, MixedOverrides, LatinWords, UrduWords };
enum Place : int { StandardField, FootField, ActionBlock };

std::string long_text(Text kind, int count) {
  static const char* const letters[] = {"ب", "پ", "ت", "س", "ش", "ل", "م", "ن", "ک", "گ", "ی", "ہ", "ع", "ف"};
  std::string out;
  for (int k = 0; k < count; ++k) {
    switch (kind) {
      case Overrides: out += "\u202E\u0628"; break;
      case MixedOverrides:
        out += "\u202E";
        out += letters[(static_cast<unsigned>(k) * 2654435761u >> 7) % 14];
        break;
      case LatinWords: out += (k ? " word" : "word") + std::to_string(k); break;
      case UrduWords: out += k ? " کہانی" : "کہانی"; break;
    }
  }
  return out;
}

Script script_with(Place place, std::string text) {
  Script s;
  if (place == ActionBlock) {
    s.blocks = {Block::make(BlockKind::Action, std::move(text))};
    return s;
  }
  TitleField field = title_page::new_field(place == StandardField ? "Title" : "Contact", text);
  field.size = 1;
  s.title.fields = {std::move(field)};
  s.blocks = {Block::make(BlockKind::Action, "x")};
  return s;
}

void BM_TypesetTinyTitleField(benchmark::State& state) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  const auto kind = static_cast<Text>(state.range(0));
  const Script script = script_with(static_cast<Place>(state.range(2)), long_text(kind, static_cast<int>(state.range(1))));
  for (auto _ : state) {
    state.PauseTiming();
    Typesetter typesetter(fonts, fonts::default_font_setup());
    state.ResumeTiming();
    const auto typeset = typeset::typeset_script(script, typesetter);
    benchmark::DoNotOptimize(typeset.pages.data());
  }
}

// Under CTest (QIRT_BENCH_BRIEF) only the shorter texts run.
void Sizes(benchmark::internal::Benchmark* b) {
  const bool brief = std::getenv("QIRT_BENCH_BRIEF") != nullptr;
  for (int place : {StandardField, FootField, ActionBlock}) {
    for (int count : {2000, 8000}) {
      if (brief && count > 2000) continue;
      for (int kind : {Overrides, MixedOverrides, LatinWords, UrduWords}) b->Args({kind, count, place});
    }
  }
}

BENCHMARK(BM_TypesetTinyTitleField)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
