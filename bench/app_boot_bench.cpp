// Boot with a 120-page ".qirt" on the command line, up to the first drawn
// frame, on the headless host (target: at most 300 ms).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/shell/startup.hpp"
#include "bench_scripts.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/gui/headless.hpp"
#include "qirt/store/file.hpp"

namespace {

// Removed when the benchmark ends.
struct TempFile {
  std::filesystem::path path;
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

std::filesystem::path long_script() {
  static const TempFile file{[] {
    auto p = std::filesystem::temp_directory_path() / ("qirt-bench-" + std::to_string(::getpid()) + ".qirt");
    qirt::Script script = qirt::fountain::parse(qirt::bench::long_night_fountain());
    (void)qirt::store::save_file(p.string(), script, std::nullopt);
    return p;
  }()};
  return file.path;
}

void BM_BootToFirstFrame(benchmark::State& state) {
  const auto file = long_script();
  const qirt::gui::Settings settings = qirt::main::toolkit_settings(QIRT_FONTS_DIR);
  std::size_t pages = 0;
  for (auto _ : state) {
    qirt::main::BootOptions options;
    options.fonts = QIRT_FONTS_DIR;
    options.args = {file.string()};
    // The command line is read only where a configuration folder exists.
    options.prefs_path = file.parent_path() / ("qirt-bench-config-" + std::to_string(::getpid())) / "prefs.txt";
    auto host = qirt::gui::Headless::start(qirt::main::program(std::move(options)), settings,
                                           qirt::gui::HeadlessSettings{{1360, 880}, 1});
    if (!host) {
      state.SkipWithError(host.error().text.c_str());
      return;
    }
    benchmark::DoNotOptimize((*host)->frame());
    pages = (*host)->state<qirt::App>().layout.pages.size();
  }
  state.counters["pages"] = static_cast<double>(pages);
  std::error_code ec;
  std::filesystem::remove_all(file.parent_path() / ("qirt-bench-config-" + std::to_string(::getpid())), ec);
}
BENCHMARK(BM_BootToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
