// Rasterising the pages the window shows at its default zoom (4/3 pixel per
// point), whole and as the strip a keystroke redraws.
#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"
#include "qirt/render/page_rows.hpp"
#include "qirt/render/render.hpp"

#include <benchmark/benchmark.h>

#include "bench_scripts.hpp"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>
#include <string>

namespace {

using namespace qirt;

using qirt::bench::bilingual_script;

const TypesetScript& typeset_once() {
  static Typesetter typesetter(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)),
                               fonts::default_font_setup());
  static const TypesetScript ts = typeset::typeset_script(bilingual_script(20), typesetter);
  return ts;
}

constexpr float window_scale = 4.0f / 3.0f;

void BM_RenderVisiblePages(benchmark::State& state) {
  const TypesetScript& ts = typeset_once();
  const Renderer renderer(static_cast<std::uint16_t>(state.range(0)));
  for (auto _ : state) {
    for (std::size_t page = 0; page < 2 && page < ts.pages.size(); ++page) {
      auto image = render::render_page(renderer, ts, page, window_scale);
      benchmark::DoNotOptimize(image);
    }
  }
}
BENCHMARK(BM_RenderVisiblePages)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_RenderChangedStrip(benchmark::State& state) {
  const TypesetScript& ts = typeset_once();
  const Renderer renderer;
  for (auto _ : state) {
    auto image = render::render_page_strip(renderer, ts, 0, window_scale, 256, 320);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_RenderChangedStrip)->Unit(benchmark::kMillisecond);

// The rows a keystroke draws on the page typed on, at the window's raster
// scale (two pixels a device pixel, 2.45 a point here): a line's 77 rows, and
// the 1,600 from a wrapped line to the page's foot, on one thread or four,
// into a strip of their own (the CPU of every thread counted).
constexpr float raster_scale = 2 * window_scale * 0.9186f;

void BM_RenderRowsOfALine(benchmark::State& state) {
  const TypesetScript& ts = typeset_once();
  const Renderer renderer(static_cast<std::uint16_t>(state.range(0)));
  const auto rows = static_cast<std::uint32_t>(state.range(1));
  const auto width = static_cast<std::uint32_t>(std::ceil(double(ts.page_width) * raster_scale));
  std::vector<std::uint8_t> strip(std::size_t(width) * 4 * rows);
  for (auto _ : state) {
    auto drawn = render::render_page_rows_to(renderer, ts, 0, raster_scale, 326, 326 + rows, strip, width,
                                             PixelLayout::CairoArgb32);
    benchmark::DoNotOptimize(drawn);
  }
}
BENCHMARK(BM_RenderRowsOfALine)
    ->Args({0, 77})
    ->Args({4, 77})
    ->Args({0, 1600})
    ->Args({4, 1600})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// The paper alone: what every page costs before its text.
void BM_RenderBlankPage(benchmark::State& state) {
  TypesetScript blank;
  blank.pages.resize(1);
  const Renderer renderer(static_cast<std::uint16_t>(state.range(0)));
  for (auto _ : state) {
    auto image = render::render_page(renderer, blank, 0, window_scale);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_RenderBlankPage)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
