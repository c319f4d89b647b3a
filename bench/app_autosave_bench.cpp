// The autosave of a 120-page script: the tick's main-thread part (the copy
// and the ticket; target at most 1 ms) and the write beside it on the
// executor (goal at most 50 ms).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/files/autosave.hpp"
#include "app/files/write_ticket.hpp"
#include "app/shell/boot.hpp"

namespace {

// About 120 pages: 240 scenes of a heading, action and a short exchange.
qirt::Block block(qirt::BlockKind kind, std::string text) {
  qirt::Block b;
  b.kind = kind;
  b.text = std::move(text);
  return b;
}

qirt::Script long_script() {
  qirt::Script script;
  for (int scene = 0; scene < 240; ++scene) {
    script.blocks.push_back(block(qirt::BlockKind::SceneHeading, "INT. TEA STALL " + std::to_string(scene) + " - NIGHT"));
    script.blocks.push_back(block(qirt::BlockKind::Action,
                                  "Ahmed pours tea into two chipped cups while the rain drums on the tin roof above them."));
    for (int line = 0; line < 4; ++line) {
      script.blocks.push_back(block(qirt::BlockKind::Character, line % 2 ? "ZARA" : "AHMED"));
      script.blocks.push_back(block(qirt::BlockKind::Dialogue, "One more cup, and then we go home before the road floods."));
    }
  }
  return script;
}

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
  app.editor.script = long_script();
  for (auto _ : state) {
    ++app.editor.revision;
    app.saving = false;
    benchmark::DoNotOptimize(qirt::files::autosave(app));  // the job is made, not run
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AutosaveTickMainThread)->Unit(benchmark::kMicrosecond);

void BM_AutosaveWrite(benchmark::State& state) {
  const auto folder = bench_folder();
  const auto copy = folder / "session-1-1.qirt";
  const qirt::Script script = long_script();
  for (auto _ : state)
    benchmark::DoNotOptimize(qirt::files::commit_document(copy, script, std::nullopt, qirt::files::WriteTarget::OtherFile,
                                                          qirt::files::take_write_ticket()));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AutosaveWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
