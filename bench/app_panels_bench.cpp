// Frames of the side panels while the pointer works them, from the message to
// the drawn surface: a pointer move during a card drag on the board, and a
// scroll of the scene list, on the shared 120-page script and on a 300-scene
// bilingual one (goal 8 ms, never above 16 ms); and the sidebar built and
// drawn again after each typed key of a sentence.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>

#include "app/files/install_document.hpp"
#include "app/panels/board_view.hpp"
#include "app/panels/scene_list.hpp"
#include "app/panels/sidebar.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/scene_list.hpp"
#include "app/state/messages/typing.hpp"
#include "app/ui/theme.hpp"
#include "bench_scripts.hpp"
#include "qirt/gui/cairo/cairo_renderer.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/gui/user_interface.hpp"
#include "qirt/layout/fonts.hpp"

namespace {

using namespace qirt;

std::shared_ptr<gui::TextSystem> fonts() {
  static auto ts = [] {
    gui::TextSettings s;
    s.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
    auto t = gui::TextSystem::create(s).value();
    gui::TextSystem::make_current(t);
    return t;
  }();
  return ts;
}

App app_with(Script script) {
  App app(Typesetter(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)), fonts::default_font_setup()));
  main::install_opened_document(app, std::move(script), std::nullopt, std::nullopt);
  return app;
}

Script script_for(std::int64_t which) { return which == 0 ? bench::long_english_script() : bench::bilingual_script(300); }

// Builds, lays out and draws `view` into a surface of the window's size.
class Frame {
 public:
  explicit Frame(gui::Size window)
      : window_(window),
        ui_(*fonts()),
        surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(window.width),
                                            static_cast<int>(window.height))) {}
  ~Frame() { cairo_surface_destroy(surface_); }
  void draw(gui::Element view) {
    ui_.rebuild(std::move(view));
    ui_.relayout(window_);
    cairo_t* cr = cairo_create(surface_);
    {
      gui::CairoRenderer r(cr, 1.0f, cache_);
      ui_.draw(r, theme::toolkit_theme(), gui::TextStyle{theme::current_palette().text}, gui::Cursor::at({300, 300}));
    }
    cache_.end_frame();
    cairo_destroy(cr);
  }

 private:
  gui::Size window_;
  gui::UserInterface ui_;
  cairo_surface_t* surface_;
  gui::CairoCache cache_;
};

void BM_BoardDragFrame(benchmark::State& state) {
  App app = app_with(script_for(state.range(0)));
  app.board_scope = 0;
  (void)main::update(app, msg::PressBoardCard{2});
  const board::BoardLayout layout = board::board_layout(1200, false);
  (void)main::update(app, msg::BoardPointerMoved{300, 100, layout});
  Frame frame({1200, 800});
  float x = 300;
  for (auto _ : state) {
    x = x > 900 ? 300 : x + 7;
    (void)main::update(app, msg::BoardPointerMoved{x, 100, layout});
    frame.draw(board::board_area(app));
  }
}
BENCHMARK(BM_BoardDragFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SceneListScrollFrame(benchmark::State& state) {
  App app = app_with(script_for(state.range(0)));
  Frame frame({288, 800});
  float y = 0;
  for (auto _ : state) {
    y = y > 8000 ? 0 : y + 40;
    app.scene_list_scroll = {y, 800};
    frame.draw(view::view_scene_list(app));
  }
}
BENCHMARK(BM_SceneListScrollFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The sidebar after a key, as the window types a sentence into an action
// line in the middle of the script: the words change every few keys. The
// key's update is left out; the sidebar's view pass and its frame are timed.
void BM_SidebarAfterTypedKey(benchmark::State& state) {
  App app = app_with(script_for(state.range(0)));
  app.rail_width = 288;
  const std::size_t block = app.editor.script.blocks.size() / 2 + 1;
  editor::move_caret_to(app.editor, block, app.editor.script.blocks[block].text.size(), false);
  Frame frame({288, 800});
  frame.draw(view::view_sidebar(app));
  const std::string sentence = " and the light comes through the window while she waits by the door";
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    (void)main::update(app, msg::TypedText{sentence.substr(next, 1)});
    next = (next + 1) % sentence.size();
    state.ResumeTiming();
    frame.draw(view::view_sidebar(app));
  }
}
BENCHMARK(BM_SidebarAfterTypedKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
