// The autosave of a 120-page script: the tick's main-thread part (the copy
// and the ticket; target at most 1 ms) and the write beside it on the
// executor (goal at most 50 ms), whole and after typing.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/files/autosave.hpp"
#include "app/files/write_ticket.hpp"
#include "app/shell/boot.hpp"
#include "bench_scripts.hpp"

namespace {

std::filesystem::path bench_folder() {
  const auto folder = std::filesystem::temp_directory_path() / ("qirt-bench-autosave-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

void BM_AutosaveTickMainThread(benchmark::State& state) {
  qirt::main::BootOptions options;
  options.fonts = QIRT_FONTS_DIR;
  auto [app, task] = qirt::main::boot(std::move(options));
  const auto folder = bench_folder();
  app.recovery_path = folder / "session-1-1.qirt";
  app.editor.script = qirt::bench::long_english_script();
  for (auto _ : state) {
    ++app.editor.revision;
    app.saving = false;
    benchmark::DoNotOptimize(qirt::files::autosave(app));  // the job is made, not run
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AutosaveTickMainThread)->Unit(benchmark::kMicrosecond);

// The copy written whole, as the first autosave of a run makes it.
void BM_AutosaveWrite(benchmark::State& state) {
  const auto folder = bench_folder();
  const auto copy = folder / "session-1-1.qirt";
  const auto script = std::make_shared<const qirt::Script>(qirt::bench::long_english_script());
  for (auto _ : state) {
    state.PauseTiming();
    qirt::files::retire_recovery_copy(copy);
    state.ResumeTiming();
    benchmark::DoNotOptimize(qirt::files::commit_document(copy, script, std::nullopt, qirt::files::WriteTarget::RecoveryCopy,
                                                          qirt::files::take_write_ticket()));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AutosaveWrite)->Unit(benchmark::kMillisecond);

// Each later autosave while the writer types: one block changed since the last.
void BM_AutosaveWriteAfterTyping(benchmark::State& state) {
  const auto folder = bench_folder();
  const auto copy = folder / "session-1-1.qirt";
  qirt::Script script = qirt::bench::long_english_script();
  (void)qirt::files::commit_document(copy, std::make_shared<const qirt::Script>(script), std::nullopt,
                                     qirt::files::WriteTarget::RecoveryCopy, qirt::files::take_write_ticket());
  for (auto _ : state) {
    state.PauseTiming();
    script.blocks[script.blocks.size() / 2].text += "x";
    auto typed = std::make_shared<const qirt::Script>(script);
    state.ResumeTiming();
    benchmark::DoNotOptimize(qirt::files::commit_document(copy, std::move(typed), std::nullopt,
                                                          qirt::files::WriteTarget::RecoveryCopy,
                                                          qirt::files::take_write_ticket()));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AutosaveWriteAfterTyping)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
