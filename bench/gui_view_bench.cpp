// Rebuilding, diffing, laying out and drawing a view of about 2,000 widgets,
// against the 16 ms frame budget (the "budget" counter is the share of it used).

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

#include "qirt/gui/button.hpp"
#include "qirt/gui/cairo/cairo_renderer.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"
#include "qirt/gui/user_interface.hpp"

namespace {

using namespace qirt::gui;
using Msg = int;

// The static holds one text system for the whole run. The first caller pays for creating it, and
// each benchmark calls this before its loop, so that cost stays out of the timings.
std::shared_ptr<TextSystem> fonts() {
  static auto ts = [] {
    TextSettings s;
    s.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
    return TextSystem::create(s).value();
  }();
  return ts;
}

// 250 rows of 8 widgets: a container, a row, two texts, a button with its text, a space, a rule.
Element view(int generation) {
  // Only the parity of `generation` matters: it switches the 250 button labels between "Edit" and
  // "Open" and leaves the rest alike, so views 0 and 1 differ while 0 and 2 match.
  auto list = column();
  for (int i = 0; i < 250; ++i) {
    list.push(container(row(text("Scene " + std::to_string(i + 1)).size(14),
                            text(i % 3 == 0 ? "INT. HOUSE - NIGHT" : "EXT. STREET - DAY").size(14).width(Length::fill()),
                            button<Msg>(text(generation % 2 ? "Open" : "Edit").size(13)).on_press(i),
                            fixed_space(8, 1), vertical_rule(1))
                        .spacing(8))
                  .padding(4)
                  .width(Length::fill()));
  }
  return scrollable<Msg>(std::move(list)).id(WidgetId{"list"});
}

// BM_Draw and BM_Frame repeat these numbers for their Cairo surfaces; change them together.
constexpr Size kWindow{1360, 880};
constexpr double kBudget = 0.016;

// Call this after the loop, once the iteration count is final. With 100 iterations in 0.8 s, the
// rate is 100 * 0.016 / 0.8 = 2, which kInvert turns into 0.5, half a frame.
void report(benchmark::State& state) {
  // Time per iteration divided by the budget: 1.0 uses the whole frame.
  state.counters["budget"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBudget,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Rebuild(benchmark::State& state) {
  int g = 0;
  for (auto _ : state) benchmark::DoNotOptimize(view(g++));
  report(state);
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

void BM_Diff(benchmark::State& state) {
  UserInterface ui(*fonts());
  ui.rebuild(view(0));
  // Starting at 1 makes the first timed rebuild meet changed labels, since the tree was built from
  // view 0.
  int g = 1;
  for (auto _ : state) {
    // Building the next view is BM_Rebuild's cost, so it is kept off the clock here.
    state.PauseTiming();
    Element next = view(g++);
    state.ResumeTiming();
    ui.rebuild(std::move(next));
  }
  report(state);
}
BENCHMARK(BM_Diff)->Unit(benchmark::kMillisecond);

void BM_Layout(benchmark::State& state) {
  UserInterface ui(*fonts());
  ui.rebuild(view(0));
  for (auto _ : state) ui.relayout(kWindow);
  report(state);
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);

void BM_Draw(benchmark::State& state) {
  UserInterface ui(*fonts());
  ui.rebuild(view(0));
  ui.relayout(kWindow);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1360, 880);
  // The cache outlives the loop, so only the first iteration draws with it empty.
  CairoCache cache;
  Theme theme = Theme::light();
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    {
      CairoRenderer r(cr, 1, cache);
      // The surface is reused, so this covers the previous frame's pixels.
      r.fill_quad(Quad{{0, 0, kWindow.width, kWindow.height}, {}, {}}, theme.palette.background);
      ui.draw(r, theme, TextStyle{theme.palette.text}, Cursor::at({300, 300}));
    }
    cache.end_frame();
    cairo_destroy(cr);
  }
  cairo_surface_destroy(surface);
  report(state);
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);

// A whole frame after a message: view, diff, layout and draw.
void BM_Frame(benchmark::State& state) {
  UserInterface ui(*fonts());
  ui.rebuild(view(0));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1360, 880);
  CairoCache cache;
  Theme theme = Theme::light();
  int g = 1;
  for (auto _ : state) {
    // Here building the view is timed too, and the order matters: layout works on the rebuilt
    // tree, and drawing on that layout.
    ui.rebuild(view(g++));
    ui.relayout(kWindow);
    cairo_t* cr = cairo_create(surface);
    {
      CairoRenderer r(cr, 1, cache);
      ui.draw(r, theme, TextStyle{theme.palette.text}, Cursor::unavailable());
    }
    cache.end_frame();
    cairo_destroy(cr);
  }
  cairo_surface_destroy(surface);
  report(state);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
