// One read-through tick draining 100 player events: the budget is 100 µs.
#include <benchmark/benchmark.h>

#include "app/files/install_document.hpp"
#include "app/readthrough/session.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/layout/fonts.hpp"

namespace {

void TickDraining100Events(benchmark::State& state) {
  using namespace qirt;
  App app(Typesetter(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)), fonts::default_font_setup()));
  main::install_opened_document(app, fountain::parse("INT. ROOM - DAY\n\nA line.\n\nAnother line.\n"), std::nullopt,
                                std::nullopt);
  // The benchmark plays the part of the audio player: it keeps the sending end of `events`, while
  // the app's player gets the receiving end. `commands` stays in scope, and its receiver with it,
  // until the benchmark ends.
  auto commands = readthrough::make_channel<PlayerCommand>();
  auto events = readthrough::make_channel<PlayerEvent>();
  app.readthrough.player = Player{std::make_shared<readthrough::Sender<PlayerCommand>>(commands.sender),
                                  std::make_shared<readthrough::Receiver<PlayerEvent>>(std::move(events.receiver)),
                                  readthrough::make_speed_cell(1.0f)};
  app.readthrough.session = ReadingSession{};
  app.readthrough.session->lines.resize(2);
  app.readthrough.session->status = ReadingStatus::playing(std::nullopt);
  for (auto _ : state) {
    // The tick empties the queue, so it is filled again before each pass with the clock stopped.
    // Even numbers send LineStarted and odd ones CharactersUsed, 50 of each, so both kinds are
    // handled in every timed tick.
    state.PauseTiming();
    for (std::uint64_t i = 0; i < 100; ++i)
      events.sender.send(PlayerEvent{i % 2 ? PlayerEvent::Kind::CharactersUsed : PlayerEvent::Kind::LineStarted, 0,
                                     0, 3, {}});
    state.ResumeTiming();
    benchmark::DoNotOptimize(readthrough::handle_player_events(app));
  }
}
BENCHMARK(TickDraining100Events)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
