// Exporting a generated 120-page bilingual script to PDF, as the export job
// does in the background.
#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"
#include "qirt/pdf/pdf.hpp"

#include <benchmark/benchmark.h>

#include "bench_scripts.hpp"

#include <filesystem>
#include <string>

namespace {

using namespace qirt;

using qirt::bench::bilingual_script;

Typesetter& typesetter() {
  static Typesetter t(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)),
                      fonts::default_font_setup());
  return t;
}

// Scenes added until the script runs to 120 pages.
const TypesetScript& script_of_120_pages() {
  static const TypesetScript ts = [] {
    int scenes = 100;
    TypesetScript out = typeset::typeset_script(bilingual_script(scenes), typesetter());
    while (out.pages.size() < 120) {
      scenes += std::max<int>(1, int(double(scenes) * (120.0 - double(out.pages.size())) /
                                     double(out.pages.size())));
      out = typeset::typeset_script(bilingual_script(scenes), typesetter());
    }
    return out;
  }();
  return ts;
}

void BM_ExportPdf120Pages(benchmark::State& state) {
  const TypesetScript& ts = script_of_120_pages();
  PdfMeta meta;
  meta.title = "Baarish";
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = pdf::export_script_pdf(ts, meta);
    if (!pdf.ok()) {
      state.SkipWithError(pdf::describe_error(pdf.error()).c_str());
      break;
    }
    bytes = pdf->size();
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pages"] = double(ts.pages.size());
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ExportPdf120Pages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
