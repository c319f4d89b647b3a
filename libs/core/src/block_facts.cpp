#include "block_facts.hpp"

#include "qirt/core/heading.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"

#include <cstdint>

namespace qirt::stats::detail {
namespace {

// The facts of the thread's last block list: the open script's, on the
// thread that shows it.
struct KeptFacts {
  std::vector<BlockFacts> facts;
  std::vector<bool> taken;
  std::optional<Vocabulary> vocabulary;  // the places' vocabulary, once places are known
};

BlockFacts facts_of(const Block& block) {
  BlockFacts f;
  f.kind = block.kind;
  f.text = block.text;
  f.words = text::count_words(block.text);
  if (block.kind == BlockKind::Character) {
    f.cue = std::string(script::cue_name(block.text));
    f.cue_upper = text::to_upper(f.cue);
  }
  return f;
}

bool same_block(const BlockFacts& f, const Block& block) { return f.kind == block.kind && f.text == block.text; }

}  // namespace

const std::vector<BlockFacts>& block_facts(const std::vector<Block>& blocks, const Vocabulary* places) {
  thread_local KeptFacts kept;
  std::vector<BlockFacts> next;
  next.reserve(blocks.size());
  kept.taken.assign(kept.facts.size(), false);
  // An edit keeps the blocks' order, so a kept block is found at the same
  // place, at the place shifted by the change in count, or just after the
  // last one found; any other block is read afresh.
  const std::ptrdiff_t shift = std::ptrdiff_t(kept.facts.size()) - std::ptrdiff_t(blocks.size());
  std::size_t after_last = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    std::optional<std::size_t> found;
    for (std::ptrdiff_t j : {std::ptrdiff_t(i), std::ptrdiff_t(i) + shift, std::ptrdiff_t(after_last)}) {
      if (j < 0 || std::size_t(j) >= kept.facts.size() || kept.taken[std::size_t(j)]) continue;
      if (!same_block(kept.facts[std::size_t(j)], blocks[i])) continue;
      found = std::size_t(j);
      break;
    }
    if (found) {
      next.push_back(std::move(kept.facts[*found]));
      kept.taken[*found] = true;
      after_last = *found + 1;
    } else {
      next.push_back(facts_of(blocks[i]));
      if (next.back().kind == BlockKind::SceneHeading && kept.vocabulary)
        next.back().place = heading::place(next.back().text, &*kept.vocabulary);
    }
  }
  kept.facts = std::move(next);
  if (places && (!kept.vocabulary || *kept.vocabulary != *places)) {
    kept.vocabulary = *places;
    for (BlockFacts& f : kept.facts)
      if (f.kind == BlockKind::SceneHeading) f.place = heading::place(f.text, places);
  }
  return kept.facts;
}

}  // namespace qirt::stats::detail
