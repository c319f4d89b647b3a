// Editing on the shared 120-page script: one typed letter through the update
// entry (relayout, after-edit step, caret scroll) and the next view pass, and
// the same key through the headless host up to the drawn frame (goal at most
// 8 ms); the command bar's ranking for a query in each language (goal at
// most 1 ms).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "app/editing/after_edit.hpp"
#include "app/editing/palette.hpp"
#include "app/shell/boot.hpp"
#include "app/files/install_document.hpp"
#include "app/panels/overlays.hpp"
#include "app/state/messages/typing.hpp"
#include "app/shell/startup.hpp"
#include "app/shell/update.hpp"
#include "app/view/view.hpp"
#include "bench_frames.hpp"
#include "bench_scripts.hpp"
#include "qirt/editor/caret.hpp"

namespace {

using namespace qirt;

App booted_with_long_script() {
  main::BootOptions options;
  options.fonts = QIRT_FONTS_DIR;
  options.prefs_path = std::filesystem::temp_directory_path() / ("qirt-bench-editing-" + std::to_string(::getpid())) / "prefs.txt";
  auto [app, task] = main::boot(std::move(options));
  main::install_opened_document(app, bench::long_english_script(), std::nullopt, std::nullopt);
  main::close_overlays(app);
  main::leave_screens(app);
  app.tutorial_seen = true;
  return std::move(app);
}

void BM_KeystrokeToFrame(benchmark::State& state) {
  App app = booted_with_long_script();
  editor::move_caret_to(app.editor, 1501, 10, false);  // an action line in the middle
  const std::size_t before = app.editor.script.blocks[1501].text.size();
  const std::uint64_t generation = app.raster_generation;
  const std::uint64_t built = app.typesetter.layouts_built();
  for (auto _ : state) {
    benchmark::DoNotOptimize(main::update(app, msg::TypedText{"a"}));
    benchmark::DoNotOptimize(view::view(app));
  }
  if (app.editor.script.blocks[1501].text.size() == before) state.SkipWithError("the letter did not reach the script");
  // Bands (or whole pages) drawn again per keystroke.
  state.counters["redrawn"] = benchmark::Counter(static_cast<double>(app.raster_generation - generation),
                                                 benchmark::Counter::kAvgIterations);
  // Layouts shaped per keystroke: the typed block's alone.
  state.counters["shaped"] = benchmark::Counter(static_cast<double>(app.typesetter.layouts_built() - built),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeystrokeToFrame)->Unit(benchmark::kMillisecond);

// The key as the window delivers it: the host maps it, runs the update,
// builds the view, lays it out and draws the frame at device scale 2. The
// counters say what one key's frame did: drawing calls listed anew and taken
// over from the last frame, calls drawn again, device pixels drawn again.
void keystroke_to_frame_in_host(benchmark::State& state, bool keep_parts) {
  main::BootOptions options;
  options.fonts = QIRT_FONTS_DIR;
  options.prefs_path = std::filesystem::temp_directory_path() / ("qirt-bench-host-" + std::to_string(::getpid())) / "prefs.txt";
  gui::Program<App, Message> program = main::program(std::move(options));
  program.boot = [boot = program.boot] {
    auto [app, task] = boot();
    main::install_opened_document(app, bench::long_english_script(), std::nullopt, std::nullopt);
    main::close_overlays(app);
    main::leave_screens(app);
    app.tutorial_seen = true;
    editor::move_caret_to(app.editor, 1501, 10, false);
    (void)editing::keep_caret_visible(app);
    return std::pair{std::move(app), std::move(task)};
  };
  const gui::Size window{1400, 900};
  auto host = gui::Headless::start(std::move(program), main::toolkit_settings(QIRT_FONTS_DIR),
                                   gui::HeadlessSettings{window, 2});
  if (!host) {
    state.SkipWithError(host.error().text.c_str());
    return;
  }
  gui::Headless& h = *host.value();
  h.pump();
  bench::Frames frames(window, 2);
  frames.frame().set_keep_parts(keep_parts);
  frames.draw(h);
  const std::size_t before = h.state<App>().editor.script.blocks[1501].text.size();
  gui::RetainedFrame::Counts sum;
  for (auto _ : state) {
    h.send(bench::key("a"));
    frames.draw(h);
    const gui::RetainedFrame::Counts& c = frames.frame().last_counts();
    sum.listed += c.listed, sum.taken += c.taken, sum.drawn += c.drawn, sum.pixels += c.pixels;
  }
  if (h.state<App>().editor.script.blocks[1501].text.size() == before) state.SkipWithError("the letter did not reach the script");
  const double keys = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["listed"] = static_cast<double>(sum.listed) / keys;
  state.counters["taken"] = static_cast<double>(sum.taken) / keys;
  state.counters["drawn"] = static_cast<double>(sum.drawn) / keys;
  state.counters["pixels"] = static_cast<double>(sum.pixels) / keys;
}
void BM_KeystrokeToFrameInHost(benchmark::State& state) { keystroke_to_frame_in_host(state, true); }
BENCHMARK(BM_KeystrokeToFrameInHost)->Unit(benchmark::kMillisecond);
// The same with every frame listing all its drawing again.
void BM_KeystrokeToFrameInHostListingAll(benchmark::State& state) { keystroke_to_frame_in_host(state, false); }
BENCHMARK(BM_KeystrokeToFrameInHostListingAll)->Unit(benchmark::kMillisecond);

void BM_CommandSearch(benchmark::State& state) {
  App app = booted_with_long_script();
  app.ui_urdu = state.range(0) != 0;
  app.command_query = app.ui_urdu ? "محفوظ" : "sav";
  for (auto _ : state) benchmark::DoNotOptimize(palette::matching_commands(app));
}
BENCHMARK(BM_CommandSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
