// Typing one character into the middle of a long script: the commit copies the
// caret block and records it, never the whole script.
#include <benchmark/benchmark.h>

#include "bench_scripts.hpp"

#include <string>

#include "qirt/editor/editor.hpp"

namespace {

using qirt::bench::long_english_script;

void BM_TypeIntoMiddleOfLongScript(benchmark::State& state) {
  qirt::Editor e(long_english_script());
  const std::size_t middle = e.script.blocks.size() / 2 + 1;  // an action block
  qirt::editor::move_caret(e, {middle, 10}, false);
  std::uint64_t keys = 0;
  for (auto _ : state) {
    qirt::editor::type_text(e, "a");
    ++keys;
    // Keep the block from growing without bound: a fresh burst every 64 keys.
    if (keys % 64 == 0) {
      state.PauseTiming();
      e.script.blocks[middle].text.erase(10, 64);
      qirt::editor::move_caret(e, {middle, 10}, false);
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(e.revision);
  state.counters["blocks"] = static_cast<double>(e.script.blocks.size());
}
BENCHMARK(BM_TypeIntoMiddleOfLongScript)->Unit(benchmark::kMicrosecond);

// A new undo record for every key (the caret moved between keys).
void BM_TypeNewRecordEachKey(benchmark::State& state) {
  qirt::Editor e(long_english_script());
  const std::size_t middle = e.script.blocks.size() / 2 + 1;
  for (auto _ : state) {
    qirt::editor::move_caret(e, {middle, 10}, false);
    qirt::editor::type_text(e, "a");
    qirt::editor::delete_backward(e);
  }
  state.counters["undo records"] = static_cast<double>(e.history.undo.size());
}
BENCHMARK(BM_TypeNewRecordEachKey)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
