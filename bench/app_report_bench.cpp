// The report screen's view pass for the 120-page script, in each interface
// language: the report data, the goals card, the charts and the tables
// (target: at most 10 ms), and the layout of what it built, reported beside.

#include <benchmark/benchmark.h>

#include <string>

#include "app/files/install_document.hpp"
#include "app/reports/report_screen.hpp"
#include "bench_scripts.hpp"
#include "qirt/gui/layout.hpp"
#include "qirt/gui/text.hpp"
#include "qirt/layout/fonts.hpp"

namespace {

// The script is the same English one either way; only the interface language differs, so a gap
// between the two results comes from the interface.
qirt::App report_app(bool urdu) {
  qirt::App app(qirt::Typesetter(qirt::fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)),
                                 qirt::fonts::default_font_setup()));
  qirt::main::install_opened_document(app, qirt::bench::long_english_script(), std::nullopt, std::nullopt);
  app.ui_urdu = urdu;
  app.report_open = true;
  return app;
}

std::shared_ptr<qirt::gui::TextSystem> text_system() {
  // Built on the first call and then shared, so what it has cached in one run is still there for
  // the next, and the first run bears the cold start.
  static auto ts = [] {
    qirt::gui::TextSettings s;
    s.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
    return qirt::gui::TextSystem::create(s).value();
  }();
  return ts;
}

// Argument 1 is Urdu and 0 is English. Elements are built but not laid out, so no text system is
// set up here.
void BM_ReportView(benchmark::State& state) {
  const qirt::App app = report_app(state.range(0) == 1);
  for (auto _ : state) {
    qirt::gui::Element e = qirt::report::screen_view(app);
    benchmark::DoNotOptimize(e.widget());
  }
  state.SetLabel(state.range(0) == 1 ? "Urdu" : "English");
}
BENCHMARK(BM_ReportView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The data alone, with no elements built, to set beside the time of the full view.
void BM_ReportData(benchmark::State& state) {
  const qirt::App app = report_app(false);
  for (auto _ : state) benchmark::DoNotOptimize(qirt::report::build_breakdown(app));
}
BENCHMARK(BM_ReportData)->Unit(benchmark::kMillisecond);

// The screen is built inside the timed loop too, so this figure includes the view pass. The
// layout's own share is the difference: 9 ms here against 6 ms in BM_ReportView would leave 3 ms.
void BM_ReportLayout(benchmark::State& state) {
  const qirt::App app = report_app(state.range(0) == 1);
  auto text = text_system();
  for (auto _ : state) {
    qirt::gui::Element root = qirt::report::screen_view(app);
    qirt::gui::Tree tree = qirt::gui::Tree::of(root.widget());
    qirt::gui::Node node = root->layout(tree, *text, qirt::gui::Limits(qirt::gui::Size{}, qirt::gui::Size{1360, 880}));
    benchmark::DoNotOptimize(node.size);
  }
  state.SetLabel(state.range(0) == 1 ? "Urdu" : "English");
}
BENCHMARK(BM_ReportLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
