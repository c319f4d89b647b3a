// Searching a long script again, as the find bar does after every edit: plain
// ASCII needles over plain ASCII blocks, short and long, with and without case.
#include <benchmark/benchmark.h>

#include <string>

#include "qirt/editor/find.hpp"

namespace {

// About 120 pages: 3,000 blocks of a scene heading, action, cue and dialogue.
qirt::Script long_script() {
  using qirt::Block;
  using qirt::BlockKind;
  qirt::Script s;
  for (int i = 0; s.blocks.size() < 3000; ++i) {
    s.blocks.push_back(Block::make(BlockKind::SceneHeading, "INT. HOUSE " + std::to_string(i) + " - DAY"));
    s.blocks.push_back(Block::make(BlockKind::Action,
                                   "Sara crosses the room, stops at the window and looks out "
                                   "at the rain for a long moment before she turns."));
    s.blocks.push_back(Block::make(BlockKind::Character, "SARA"));
    s.blocks.push_back(Block::make(BlockKind::Dialogue,
                                   "I told you it would come to this, and you did not listen."));
  }
  return s;
}

void run(benchmark::State& state, const char* needle, bool match_case) {
  const qirt::Script s = long_script();
  const qirt::FindOptions options{false, match_case, qirt::FindScope::All};
  std::size_t found = 0;
  for (auto _ : state) {
    const auto matches = qirt::editor_find::find_matches(s, needle, options);
    found = matches.size();
    benchmark::DoNotOptimize(matches.data());
  }
  state.counters["matches"] = static_cast<double>(found);
}

// Near misses: every block holds many long partial matches.
void BM_FindLongNeedleNearMisses(benchmark::State& state) {
  qirt::Script s;
  std::string text;
  for (int i = 0; i < 4; ++i) text += "The quick brown fox jumps over the lazy cat. ";
  for (int i = 0; i < 3000; ++i) s.blocks.push_back(qirt::Block::make(qirt::BlockKind::Action, text));
  const qirt::FindOptions options{};
  for (auto _ : state) {
    const auto matches = qirt::editor_find::find_matches(s, "the quick brown fox jumps over the lazy dog", options);
    benchmark::DoNotOptimize(matches.data());
  }
}

void BM_FindShortNeedle(benchmark::State& state) { run(state, "sara", false); }
void BM_FindLongNeedleFolded(benchmark::State& state) { run(state, "AT THE WINDOW AND LOOKS OUT", false); }
void BM_FindLongNeedleExact(benchmark::State& state) { run(state, "at the window and looks out", true); }

}  // namespace

BENCHMARK(BM_FindShortNeedle);
BENCHMARK(BM_FindLongNeedleNearMisses);
BENCHMARK(BM_FindLongNeedleFolded);
BENCHMARK(BM_FindLongNeedleExact);
BENCHMARK_MAIN();
