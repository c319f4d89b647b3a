// Event to frame for the program's own widgets: a key in a focused field of
// 120 mixed characters (budget 0.3 ms), a key in a 2,000-word note (2 ms), and
// a window of pages at device scale 2, unchanged (4 ms) and with one changed
// band (1 ms more).

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>

#include "app/ui/page_image.hpp"
#include "app/ui/text_area.hpp"
#include "app/ui/text_field.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/cairo/cairo_renderer.hpp"
#include "qirt/gui/headless.hpp"

#include "bench_frames.hpp"

namespace {

using namespace qirt;
using Msg = std::string;

std::shared_ptr<gui::TextSystem> fonts() {
  // One text system serves every benchmark in the program and is made current once, when it is
  // created.
  static auto ts = [] {
    gui::TextSettings s;
    s.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
    auto t = gui::TextSystem::create(s).value();
    gui::TextSystem::make_current(t);
    return t;
  }();
  return ts;
}

// Copies of a State share one note, so an edit made through any of the pointers is seen by the
// view.
struct State {
  std::string value;
  std::shared_ptr<gui::TextEditorContent> note;
};

template <class View, class Update>
std::unique_ptr<gui::Headless> start(State initial, View view, Update update, gui::Size window, float scale) {
  gui::Program<State, Msg> p;
  // The boot function keeps its own copy of `initial`, and the note inside is still the caller's,
  // not a second one.
  p.boot = [initial] { return std::pair{initial, gui::Task<Msg>::none()}; };
  p.update = update;
  p.view = view;
  return gui::Headless::start(p, fonts(), {window, scale, {}});
}

using bench::Frames;
using bench::backspace;
using bench::key;

// The counter is the time spent divided by the time allowed: the rate flag divides the allowance
// by the elapsed time, and the invert flag turns that over. With 1,000 iterations at 0.3 ms the
// allowance is 0.3 s, so a run of 0.15 s shows 0.5. Above 1 is over budget.
void report(benchmark::State& state, double budget_seconds) {
  state.counters["budget"] = benchmark::Counter(static_cast<double>(state.iterations()) * budget_seconds,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_KeyInFocusedField(benchmark::State& state) {
  // The phrase has 14 characters, so eight copies give 112 and the ninth ends the loop at 126.
  // Characters are counted, not bytes, because the Urdu letters take two bytes each.
  std::string mixed;
  while (qirt::text::char_count(mixed) < 120) mixed += "Scene منظر 12 ";
  auto h = start(
      State{mixed, nullptr},
      [](const State& s) -> gui::Element {
        // Messages are plain strings here, so the field's new text is itself the message, and the
        // update stores it as the value.
        return gui::container(field::make("Find", s.value).on_input([](std::string t) { return t; }))
            .width(gui::Length::fixed(600));
      },
      [](State& s, Msg m) {
        s.value = std::move(m);
        return gui::Task<Msg>::none();
      },
      {640, 60}, 1);
  // A click inside the field gives it the focus; without it the keys would not reach the field.
  h->send({gui::CursorMoved{{300, 15}}, gui::ButtonPressed{}, gui::ButtonReleased{}});
  Frames frames({640, 60}, 1);
  // Typing and deleting take turns, so the text is never more than one character longer than at
  // the start, however many iterations run.
  bool add = true;
  for (auto _ : state) {
    h->send(add ? key("ک") : backspace());
    add = !add;
    frames.draw(*h);
  }
  report(state, 0.0003);
}
BENCHMARK(BM_KeyInFocusedField)->Unit(benchmark::kMicrosecond);

void BM_KeyInLongNote(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "The scene opens on a quiet street, منظر ایک خاموش گلی میں کھلتا ہے۔\n";
  auto note = std::make_shared<gui::TextEditorContent>(text);
  note->perform(gui::action::Move{gui::Motion::DocumentEnd});
  // Every editor action becomes the same "edit" message and the update does nothing with it. The
  // loop below applies the edits to the note itself.
  auto h = start(
      State{"", note},
      [](const State& s) -> gui::Element {
        return gui::container(TextArea(s.note)
                                  .highlight_format(area::font_for)
                                  .max_height(500)
                                  .on_edit([](gui::EditorAction) { return Msg("edit"); }))
            .width(gui::Length::fixed(420));
      },
      [note](State&, Msg) { return gui::Task<Msg>::none(); }, {440, 520}, 1);
  h->send({gui::CursorMoved{{100, 100}}, gui::ButtonPressed{}, gui::ButtonReleased{}});
  Frames frames({440, 520}, 1);
  bool add = true;
  for (auto _ : state) {
    // The edit made here must match the key sent after it, an insert with the letter and a
    // backspace with the backspace. It comes first so that the frame shows the changed note.
    note->perform(add ? gui::EditorAction(gui::TextEdit{gui::edit::Insert{U'ک'}})
                      : gui::EditorAction(gui::TextEdit{gui::edit::Backspace{}}));
    h->send(add ? key("ک") : backspace());
    add = !add;
    frames.draw(*h);
  }
  report(state, 0.002);
}
BENCHMARK(BM_KeyInLongNote)->Unit(benchmark::kMicrosecond);

// US Letter at zoom 1 and device scale 2: 816 × 1056 logical, 1632 × 2112 raster pixels.
std::shared_ptr<gui::PageRaster> page_raster() {
  auto r = std::make_shared<gui::PageRaster>();
  r->width = 1632, r->height = 2112;
  // Four bytes a pixel, 13,787,136 in all. With every byte at 255 the page is opaque white.
  r->pixels.assign(static_cast<size_t>(r->width) * r->height * 4, 255);
  return r;
}

// The pages one below the other in a scrollable window, as the pages view shows them.
auto pages_window(const std::vector<std::shared_ptr<gui::PageRaster>>& rasters, float device_scale) {
  // The vector is copied into the view but the rasters are shared, so pages() can change a raster
  // and the next frame sees it.
  return start(
      State{},
      [rasters](const State&) -> gui::Element {
        auto list = gui::column();
        // 612 × 792 is the page in points, 72 to the inch; at 96 pixels to the inch that is the
        // 816 × 1056 of the raster's logical size.
        for (std::size_t i = 0; i < rasters.size(); ++i) list.push(ui::page_image(i, rasters[i], 612, 792, 1));
        list.spacing(24).padding(20);
        return gui::scrollable<Msg>(gui::Element(std::move(list)))
            .width(gui::Length::fill())
            .height(gui::Length::fill());
      },
      [](State&, Msg) { return gui::Task<Msg>::none(); }, {1360, 880}, device_scale);
}

void pages(benchmark::State& state, bool change_band, float device_scale) {
  std::vector<std::shared_ptr<gui::PageRaster>> rasters = {page_raster(), page_raster()};
  auto h = pages_window(rasters, device_scale);
  Frames frames({1360, 880}, device_scale);
  // The first frame has nothing kept to build on, so it is drawn before timing starts.
  frames.draw(*h);
  uint32_t band = 0;
  for (auto _ : state) {
    if (change_band) {
      auto& r = *rasters[0];
      // The list of updates covers just the step from the last version to the new one. From
      // version 5, the oldest becomes 5, the version 6, and the single entry says which rows
      // changed in 6.
      r.oldest_version = r.version;
      ++r.version;
      // The band moves down 40 rows a frame, 0, 40 and so on to 1960, then starts again after 50
      // frames. Its end is at most 2000, inside the 2112 rows.
      const uint32_t first = (band++ * 40) % 2000;
      r.updates = {{r.version, first, first + 40}};
    }
    frames.draw(*h);
  }
  // The budget with a changed band is 4 ms plus 1 ms. It is set for device scale 2 only, so runs
  // at scale 1 show no budget counter.
  if (device_scale == 2) report(state, change_band ? 0.005 : 0.004);
}

// A screen of page drawn again, as a scroll or a wrapped line moving the rest
// of the page does: at device scale 1 each page is its raster at half size.
void BM_ScrolledPagesAtScaleOne(benchmark::State& state) {
  std::vector<std::shared_ptr<gui::PageRaster>> rasters = {page_raster(), page_raster()};
  auto h = pages_window(rasters, 1);
  Frames frames({1360, 880}, 1);
  // The wheel acts on what is under the pointer, so the pointer is first put in the middle of the
  // pages.
  h->send(gui::CursorMoved{{680, 440}});
  frames.draw(*h);
  float step = -1;
  int64_t pixels = 0;
  for (auto _ : state) {
    h->send(gui::WheelScrolled{gui::WheelScrolled::Unit::Lines, 0, step, {}});
    // One line down, then one line up: every frame has to move the pages, and the scroll never
    // runs into the end.
    step = -step;
    frames.draw(*h);
    pixels += frames.frame().last_counts().pixels;
  }
  // The sum is divided by the iterations, which gives the pixels drawn per frame.
  state.counters["pixels"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
}

void BM_UnchangedPages(benchmark::State& state) { pages(state, false, 2); }
void BM_PagesWithOneChangedBand(benchmark::State& state) { pages(state, true, 2); }
void BM_UnchangedPagesAtScaleOne(benchmark::State& state) { pages(state, false, 1); }
BENCHMARK(BM_UnchangedPages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PagesWithOneChangedBand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedPagesAtScaleOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrolledPagesAtScaleOne)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
