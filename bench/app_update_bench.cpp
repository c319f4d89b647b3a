// One message through the update wrapper when nothing changes: no
// preferences write, no relayout (target: at most 50 µs).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "app/shell/boot.hpp"
#include "app/shell/update.hpp"

namespace {

void BM_QuietMessage(benchmark::State& state) {
  qirt::main::BootOptions options;
  options.fonts = QIRT_FONTS_DIR;
  const auto folder = std::filesystem::temp_directory_path() / ("qirt-bench-prefs-" + std::to_string(::getpid()));
  options.prefs_path = folder / "prefs.txt";  // compared after every message, written never
  auto [app, task] = qirt::main::boot(std::move(options));
  for (int i = 0; i < 12; ++i) app.recent.push_back("/scripts/script-" + std::to_string(i) + ".qirt");
  app.saved_prefs = qirt::main::prefs_from_app(app);
  for (auto _ : state) benchmark::DoNotOptimize(qirt::main::update(app, qirt::MessageTag::ToastTick));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_QuietMessage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
