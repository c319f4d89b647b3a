// The read-through panel's view pass, building the card and laying it out:
// the budget is 1 ms. A session of 100 lines whose first scene holds 40, the
// voices and the plan loaded, an empty audio cache.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/files/install_document.hpp"
#include "app/readthrough/panel.hpp"
#include "app/readthrough/session.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/gui/text.hpp"
#include "qirt/layout/fonts.hpp"

namespace {

using namespace qirt;

// 20 rounds of two speeches, 58 action paragraphs and two headings make 100, the number of lines
// that pass() insists on. Change one of the counts and another must change with it.
std::string script_text() {
  std::string text = "INT. TEA STALL - NIGHT\n\n";
  for (int i = 0; i < 20; ++i) text += "AHMED\nOne more cup, line " + std::to_string(i) + ".\n\nZARA\nAlways one more.\n\n";
  text += "EXT. ROAD - DAWN\n\n";
  for (int i = 0; i < 58; ++i) text += "The road is empty, beat " + std::to_string(i) + ".\n\n";
  return text;
}

Voice voice(std::string id, std::string name) {
  Voice v;
  v.voice_id = std::move(id);
  v.name = std::move(name);
  v.category = "premade";
  return v;
}

// The order in the constructor matters: the document goes in first, the session is prepared from
// the app that holds it, and only then can the range and the status be set on that session.
struct Setup {
  App app{Typesetter(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)), fonts::default_font_setup())};
  std::shared_ptr<gui::TextSystem> text;
  Setup(ReadingStatus status) {
    // A cache folder named by process id keeps audio already cached for the user out of the
    // measurement. The variable is set before the document and the session are prepared.
    const auto cache = std::filesystem::temp_directory_path() / ("qirt-panel-bench-" + std::to_string(::getpid()));
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    main::install_opened_document(app, fountain::parse(script_text()), std::nullopt, std::nullopt);
    app.readthrough.account_voices =
        LoadState<std::vector<Voice>>::loaded({voice("v1", "Sana"), voice("v2", "Omar"), voice("v3", "Bilal")});
    // 9,500 of 10,000 characters are used, which leaves 500.
    Subscription plan;
    plan.character_limit = 10000;
    plan.character_count = 9500;
    app.readthrough.subscription = LoadState<Subscription>::loaded(plan);
    readthrough::prepare_session(app, 0);
    auto& session = *app.readthrough.session;
    // The range runs from 0 to the line count, so it takes in the whole session.
    session.range_start = 0;
    session.range_end = session.lines.size();
    session.status = status;
    gui::TextSettings settings;
    settings.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
    text = gui::TextSystem::create(settings).value();
  }
};

void pass(benchmark::State& state, ReadingStatus status) {
  Setup s(status);
  // After SkipWithError the loop below runs no iterations, so a session of another length gives an
  // error and not a misleading time.
  if (s.app.readthrough.session->lines.size() != 100) state.SkipWithError("the session is not 100 lines");
  for (auto _ : state) {
    // Card and tree are both made anew in each pass, so nothing is reused from the pass before and
    // the time covers building as well as layout.
    gui::Element card = readthrough::panel_view(s.app).value();
    gui::Tree tree = gui::Tree::of(card.widget());
    benchmark::DoNotOptimize(card->layout(tree, *s.text, gui::Limits(gui::Size{}, gui::Size{1200, 900})));
  }
}

void ReadyPanelViewPass(benchmark::State& state) { pass(state, ReadingStatus{}); }
void PlayingPanelViewPass(benchmark::State& state) { pass(state, ReadingStatus::playing(30)); }
BENCHMARK(ReadyPanelViewPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlayingPanelViewPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
