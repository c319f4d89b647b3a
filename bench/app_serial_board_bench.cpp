// The every-episode board of a serial: the view pass with the board shown,
// for serials of 10, 20 and 40 episodes of 24 scenes each, once the board's
// episodes and the summaries are at hand (the scope's handler loaded them).
// The view pass should not grow with the number of episodes: it reads no
// stored episode. The frame (view, diff and layout, which lays every card
// out) is reported beside it; it grows with the cards, as it must.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "app/files/serial.hpp"
#include "app/shell/boot.hpp"
#include "app/files/install_document.hpp"
#include "app/state/messages/screens.hpp"
#include "app/shell/update.hpp"
#include "app/view/view.hpp"
#include "qirt/gui/user_interface.hpp"
#include "qirt/store/image.hpp"

namespace {

constexpr qirt::gui::Size kWindow{1360, 880};

qirt::Script episode(int number) {
  qirt::Script s;
  for (int i = 0; i < 24; ++i) {
    const std::string n = std::to_string(number) + "." + std::to_string(i + 1);
    s.blocks.push_back(qirt::Block::make(qirt::BlockKind::SceneHeading, "INT. HOUSE " + n + " - DAY"));
    s.blocks.push_back(qirt::Block::make(qirt::BlockKind::Action,
                                         "Sara crosses the room and looks out at the rain for a long moment."));
    s.blocks.push_back(qirt::Block::make(qirt::BlockKind::Character, "SARA"));
    s.blocks.push_back(qirt::Block::make(qirt::BlockKind::Dialogue, "I told you it would come to this."));
  }
  return s;
}

// A serial of `episodes`, the last one open, with the board showing every episode.
qirt::App serial_app(int episodes) {
  qirt::main::BootOptions options;
  options.fonts = QIRT_FONTS_DIR;
  options.prefs_path = std::filesystem::temp_directory_path() /
                       ("qirt-bench-serial-board-" + std::to_string(::getpid())) / "prefs.txt";
  auto [app, task] = qirt::main::boot(std::move(options));
  qirt::store::StoredSerial parts;
  for (int k = 0; k + 1 < episodes; ++k)
    parts.before.push_back(qirt::store::EpisodeImage::make(k, qirt::store::episode_image(episode(k + 1)).value()));
  parts.episode_id = episodes - 1;
  parts.next_episode_id = episodes;
  qirt::main::install_opened_document(app, episode(episodes), std::nullopt, qirt::serial::from_parts(parts));
  app.starting_points_open = false;
  app.board_scope = 0;
  (void)qirt::main::update(app, qirt::msg::SetBoardScope{true});
  return std::move(app);
}

void BM_EveryEpisodeBoardViewPass(benchmark::State& state) {
  qirt::App app = serial_app(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qirt::view::view(app));
  state.counters["episodes"] = static_cast<double>(state.range(0));
}

void BM_EveryEpisodeBoardFrame(benchmark::State& state) {
  qirt::App app = serial_app(static_cast<int>(state.range(0)));
  qirt::gui::TextSettings settings;
  settings.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
  auto text = qirt::gui::TextSystem::create(settings).value();
  qirt::gui::UserInterface ui(*text);
  ui.rebuild(qirt::view::view(app));
  ui.relayout(kWindow);
  for (auto _ : state) {
    ui.rebuild(qirt::view::view(app));
    ui.relayout(kWindow);
  }
  state.counters["episodes"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_EveryEpisodeBoardViewPass)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryEpisodeBoardFrame)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
