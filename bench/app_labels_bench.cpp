// 500 interface labels of a view pass with the width cache warm: the widths
// are looked up, and each label is built as a fitted label.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/ui/measure.hpp"
#include "qirt/gui/text.hpp"

namespace {

// A failed creation comes back as a null pointer, not as an exception.
std::shared_ptr<qirt::gui::TextSystem> fonts() {
  qirt::gui::TextSettings settings;
  settings.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
  auto created = qirt::gui::TextSystem::create(settings);
  return created ? created.value() : nullptr;
}

// Ten phrases are used in turn and the index is added to each, so 12 gives "Scene colour 12" and
// 22 gives "Scene colour 22". No two labels are equal, so none can borrow another's cached width.
std::vector<std::string> labels() {
  const char* words[] = {"INT. HOUSE – DAY", "اندرونی۔ گھر – دن", "Scene colour", "ترتیبات", "EXT. ROOF – NIGHT",
                         "ALI", "علی", "Line spacing", "INT. کار – DAY", "Read the scene"};
  std::vector<std::string> out;
  for (int i = 0; i < 500; ++i) out.push_back(std::string(words[i % 10]) + " " + std::to_string(i));
  return out;
}

void BM_TextWidthWarm(benchmark::State& state) {
  auto system = fonts();
  qirt::gui::TextSystem::make_current(system);
  const auto all = labels();
  // Fills the cache before timing. The size and the flag must match those of the timed loop, or
  // that loop would measure other widths than the ones warmed here.
  for (const auto& l : all) qirt::ui::text_width(l, 13.0f, false);
  for (auto _ : state) {
    float sum = 0;
    for (const auto& l : all) sum += qirt::ui::text_width(l, 13.0f, false);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TextWidthWarm)->Unit(benchmark::kMicrosecond);

void BM_FittedLabelsWarm(benchmark::State& state) {
  auto system = fonts();
  qirt::gui::TextSystem::make_current(system);
  const auto all = labels();
  for (const auto& l : all) qirt::ui::text_width(l, 13.0f, false);
  for (auto _ : state) {
    // One iteration builds all 500 labels, so a reported 500 µs means 1 µs a label.
    for (const auto& l : all) {
      auto e = qirt::ui::fitted_label(l, 13.0f, qirt::gui::Color::black, false, 160.0f);
      benchmark::DoNotOptimize(e);
    }
  }
}
BENCHMARK(BM_FittedLabelsWarm)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
