// The whole main view of a 120-page script, built, diffed against the last
// pass and laid out, with every panel closed and with the board open
// (target: at most 4 ms a pass with warm caches). The first pass, with cold
// text caches, is reported on its own: its wall time, this thread's CPU time
// over it (under load the two differ a lot) and how many paragraphs it shaped.
// Most of it is the text system's first use of each face and size (font
// loading and matching, the first shaping of every label).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <time.h>
#include <filesystem>

#include "app/files/install_document.hpp"
#include "app/shell/boot.hpp"
#include "app/view/view.hpp"
#include "bench_scripts.hpp"
#include "qirt/gui/user_interface.hpp"

namespace {

constexpr qirt::gui::Size kWindow{1360, 880};

qirt::App long_script_app() {
  qirt::main::BootOptions options;
  options.fonts = QIRT_FONTS_DIR;
  options.prefs_path = std::filesystem::temp_directory_path() /
                       ("qirt-bench-view-" + std::to_string(::getpid())) / "prefs.txt";
  auto [app, task] = qirt::main::boot(std::move(options));
  qirt::main::install_opened_document(app, qirt::bench::long_english_script(), std::nullopt, std::nullopt);
  return std::move(app);
}

std::shared_ptr<qirt::gui::TextSystem> fonts() {
  qirt::gui::TextSettings s;
  s.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
  return qirt::gui::TextSystem::create(s).value();
}

double thread_cpu_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void passes(benchmark::State& state, std::uint8_t board_scope) {
  qirt::App app = long_script_app();
  app.board_scope = board_scope;
  auto text = fonts();
  qirt::gui::UserInterface ui(*text);
  const double cold_cpu = thread_cpu_ms();
  const auto cold_start = std::chrono::steady_clock::now();
  ui.rebuild(qirt::view::view(app));
  ui.relayout(kWindow);
  state.counters["cold_first_pass_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cold_start).count();
  state.counters["cold_first_pass_cpu_ms"] = thread_cpu_ms() - cold_cpu;
  state.counters["cold_paragraphs"] = static_cast<double>(text->cache_size());
  for (auto _ : state) {
    ui.rebuild(qirt::view::view(app));
    ui.relayout(kWindow);
  }
}

void BM_MainViewPanelsClosed(benchmark::State& state) { passes(state, 2); }
void BM_MainViewBoardOpen(benchmark::State& state) { passes(state, 0); }
BENCHMARK(BM_MainViewPanelsClosed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainViewBoardOpen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
