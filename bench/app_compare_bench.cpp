// Opening the comparison of a 120-page script with a version that differs by
// 20 scattered edits: the alignment, the grouping by scene and the counts.
#include <benchmark/benchmark.h>

#include "app/reports/comparison.hpp"
#include "bench_scripts.hpp"

namespace {

void BM_ChangedScenes120Pages(benchmark::State& state) {
  const qirt::Script older = qirt::bench::long_english_script();
  qirt::Script newer = older;
  const std::size_t step = newer.blocks.size() / 20;
  for (std::size_t i = 0; i < 20; ++i) newer.blocks[i * step + 1].text += " Then she smiles.";
  for (auto _ : state) {
    qirt::Comparison c = qirt::compare::changed_scenes("Draft", 1, 0, older, newer);
    benchmark::DoNotOptimize(c.entries.data());
  }
}
BENCHMARK(BM_ChangedScenes120Pages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
