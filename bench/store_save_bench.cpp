// Saving and opening a feature-length script (about 120 pages, 3,000 blocks)
// and adding a saved version to its file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "qirt/store/file.hpp"
#include "qirt/store/versions.hpp"

namespace {

using namespace qirt;

// The flavour is appended to dialogue and action text alone, so scripts of two flavours have the
// same blocks in the same order and differ just in those lines.
Script feature_script(const std::string& flavour) {
  Script s;
  s.title.fields.push_back(TitleField{"title", "Raat ka Safar", {}, std::nullopt, std::nullopt, false});
  s.title.fields.push_back(TitleField{"author", "Nadia", {}, std::nullopt, std::nullopt, false});
  const BlockKind cycle[] = {BlockKind::SceneHeading, BlockKind::Action,   BlockKind::Character,
                             BlockKind::Dialogue,     BlockKind::Character, BlockKind::Parenthetical,
                             BlockKind::Dialogue,     BlockKind::Action,    BlockKind::Character,
                             BlockKind::Dialogue,     BlockKind::Action,    BlockKind::Transition};
  // 3,000 blocks are 250 full turns of the 12-kind cycle, so i / 12 numbers the scene headings 0
  // to 249.
  for (int i = 0; i < 3000; ++i) {
    const BlockKind kind = cycle[i % 12];
    std::string text;
    switch (kind) {
      case BlockKind::SceneHeading: text = "INT. HOUSE - NIGHT " + std::to_string(i / 12); break;
      case BlockKind::Character: text = i % 2 ? "ZARA" : "ALI"; break;
      case BlockKind::Parenthetical: text = "(quietly)"; break;
      case BlockKind::Transition: text = "CUT TO:"; break;
      case BlockKind::Dialogue: text = "وہ دروازہ کھولتی ہے اور بارش میں باہر نکل جاتی ہے۔ " + flavour; break;
      default: text = "She opens the door and walks out into the rain, not looking back at the house. " + flavour;
    }
    Block b = Block::make(kind, text);
    // Multiples of 9 fall on places 0, 9, 6 and 3 of the cycle, so the marks land on headings and
    // dialogue, 334 blocks in all.
    if (i % 9 == 0) b.marks = {{0, 3, {true, false, false}}};
    if (i % 40 == 0) b.note = "check this beat";
    // 120 is a multiple of both 12 and 40, so each of the 25 comments sits on a scene heading that
    // also has a note.
    if (i % 120 == 0) b.comments.push_back(Comment{"door", "slower?", "Ali", "2024-03-09", false});
    s.blocks.push_back(std::move(b));
  }
  s.profiles.push_back(Profile{"ZARA", "the lead", {"Z"}, std::nullopt});
  return s;
}

// The process id keeps runs at the same time apart, and the name keeps the benchmarks of one run
// apart.
std::string bench_path(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("qirt-bench-") + std::to_string(::getpid()) + "-" + name))
      .string();
}

void BM_SaveFile(benchmark::State& state) {
  const Script script = feature_script("");
  const auto path = bench_path("save.qirt");
  // The path stays the same, so passes after the first save over an existing file.
  for (auto _ : state) {
    auto saved = store::save_file(path, script, std::nullopt);
    if (!saved) state.SkipWithError(saved.error().text().c_str());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

void BM_OpenFile(benchmark::State& state) {
  const Script script = feature_script("");
  const auto path = bench_path("open.qirt");
  // Saved before the loop, so that just the opening is timed; if this fails, the skipped state
  // keeps the loop from running.
  if (!store::save_file(path, script, std::nullopt)) state.SkipWithError("setup save failed");
  for (auto _ : state) {
    auto doc = store::load_serial(path);
    if (!doc) state.SkipWithError(doc.error().text().c_str());
    benchmark::DoNotOptimize(doc);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMillisecond);

void BM_AddVersion(benchmark::State& state) {
  // Two contents in turn, so that no automatic version is skipped as unchanged.
  const Script a = feature_script("a");
  const Script b = feature_script("b");
  const auto path = bench_path("version.qirt");
  if (!store::save_file(path, a, std::nullopt)) state.SkipWithError("setup save failed");
  bool flip = false;
  for (auto _ : state) {
    // The file starts with a and flip starts false, so the versions go b, a, b and each differs
    // from the one before. The file is not reset between passes.
    auto id = store::add_version(path, flip ? a : b, "export", 0, store::VersionKind::Export);
    if (!id) state.SkipWithError(id.error().text().c_str());
    flip = !flip;
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_AddVersion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
