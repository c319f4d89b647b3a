// From a click on a home card of a 120-page ".qirt" to the first drawn frame
// of the opened script, on the headless host (target: at most 300 ms).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/shell/startup.hpp"
#include "app/state/messages/open_home.hpp"
#include "bench_scripts.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/gui/headless.hpp"
#include "qirt/store/file.hpp"

namespace {

// Removed when the benchmark ends.
struct TempFolder {
  // The process id in the name keeps two runs at the same time out of each other's folder.
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("qirt-bench-home-" + std::to_string(::getpid()));
  TempFolder() { std::filesystem::create_directories(path); }
  ~TempFolder() {
    // With an error code, a failed delete is dropped instead of thrown, since an exception must
    // not leave a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// About 120 pages.
std::filesystem::path write_long_script(const std::filesystem::path& folder) {
  const auto path = folder / "The Long Night.qirt";
  (void)qirt::store::save_file(path.string(), qirt::fountain::parse(qirt::bench::long_night_fountain()), std::nullopt);
  return path;
}

void BM_HomeCardToFirstFrame(benchmark::State& state) {
  // Declared outside the loop, so it outlives each pass's host, which keeps its preferences path
  // in here.
  const TempFolder folder;
  const auto file = write_long_script(folder.path);
  const qirt::gui::Settings settings = qirt::main::toolkit_settings(QIRT_FONTS_DIR);
  std::size_t pages = 0;
  for (auto _ : state) {
    // Each pass boots a new host, because once the script is open there is no home screen left to
    // click on. The boot, the pump and a first frame run with the clock stopped.
    state.PauseTiming();
    qirt::main::BootOptions options;
    options.fonts = QIRT_FONTS_DIR;
    options.prefs_path = folder.path / "config" / "prefs.txt";
    auto host = qirt::gui::Headless::start(qirt::main::program(std::move(options)), settings,
                                           qirt::gui::HeadlessSettings{{1360, 880}, 1});
    if (!host) {
      state.SkipWithError(host.error().text.c_str());
      return;
    }
    qirt::gui::Headless& h = **host;
    h.pump();
    (void)h.frame();
    state.ResumeTiming();
    h.runtime().deliver(qirt::Message(qirt::msg::OpenRecent{qirt::msg::FileChoice{file.string(), 0}}));
    // The frame below counts only once the app reports this file as its open path; drawn earlier,
    // it could still show the home screen.
    h.wait_until([&] {
      const auto& app = h.state<qirt::App>();
      return app.path && *app.path == file;
    });
    benchmark::DoNotOptimize(h.frame());
    // Read while this pass's host is alive, as `h` only refers to it. The counter shows the last
    // pass's value.
    pages = h.state<qirt::App>().layout.pages.size();
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_HomeCardToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
