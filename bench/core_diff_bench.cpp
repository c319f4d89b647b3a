// Comparing two versions of a 2,000-block script, as the comparison screen and
// the change marks do after a save.
#include "qirt/core/diff.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using qirt::Block;
using qirt::BlockKind;

// A script of scenes: heading, action, then cue and dialogue pairs.
std::vector<Block> script_blocks(std::size_t n, const std::string& salt) {
  std::vector<Block> blocks;
  blocks.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string id = std::to_string(i) + salt;
    switch (i % 8) {
      case 0: blocks.push_back(Block::make(BlockKind::SceneHeading, "INT. ROOM " + id + " - DAY")); break;
      case 1: blocks.push_back(Block::make(BlockKind::Action, "Amina crosses the room and opens window " + id + ".")); break;
      case 2: case 4: case 6: blocks.push_back(Block::make(BlockKind::Character, i % 4 ? "AMINA" : "BILAL")); break;
      default: blocks.push_back(Block::make(BlockKind::Dialogue, "We should have left before the rain, line " + id + ".")); break;
    }
  }
  return blocks;
}

// Every tenth block edited and one block inserted every 50: the middle spans
// nearly the whole script, so the full table is built.
std::vector<Block> edited(std::vector<Block> blocks) {
  std::vector<Block> out;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i % 10 == 5) blocks[i].text += " (revised)";
    out.push_back(blocks[i]);
    if (i % 50 == 25) out.push_back(Block::make(BlockKind::Action, "A new line " + std::to_string(i)));
  }
  out.resize(blocks.size());
  return out;
}

void ChangedBlocksScatteredEdits(benchmark::State& state) {
  const auto older = script_blocks(2000, "");
  const auto newer = edited(older);
  for (auto _ : state) benchmark::DoNotOptimize(qirt::diff::changed_blocks(older, newer));
}
BENCHMARK(ChangedBlocksScatteredEdits)->Unit(benchmark::kMillisecond);

void SceneDiffScatteredEdits(benchmark::State& state) {
  const auto older = script_blocks(2000, "");
  const auto newer = edited(older);
  for (auto _ : state) benchmark::DoNotOptimize(qirt::diff::scene_diff(older, newer));
}
BENCHMARK(SceneDiffScatteredEdits)->Unit(benchmark::kMillisecond);

// Nothing in common but the repeated cues: the worst case under the table limit.
void SceneDiffRewritten(benchmark::State& state) {
  const auto older = script_blocks(2000, "");
  const auto newer = script_blocks(2000, "b");
  for (auto _ : state) benchmark::DoNotOptimize(qirt::diff::scene_diff(older, newer));
}
BENCHMARK(SceneDiffRewritten)->Unit(benchmark::kMillisecond);

// Over the table limit (10,000 x 10,000 middles): the greedy match and the
// pairing of the gaps by kind.
void SceneDiffOverTheLimit(benchmark::State& state) {
  const auto older = script_blocks(10000, "");
  const auto newer = script_blocks(10000, "b");
  for (auto _ : state) benchmark::DoNotOptimize(qirt::diff::scene_diff(older, newer));
}
BENCHMARK(SceneDiffOverTheLimit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
