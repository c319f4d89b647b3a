#include "block_facts.hpp"

#include "qirt/core/heading.hpp"

#include <cstdint>
#include <string>

namespace qirt::stats::detail {
namespace {

// The figures of the thread's last block list: the open script's, on the
// thread that shows it, with the kind and text each entry was read from.
struct KeptFacts {
  std::vector<BlockFigures> facts;
  std::vector<std::string> texts;
  std::vector<bool> taken;
  std::optional<Vocabulary> vocabulary;  // the places' vocabulary, once places are known
};

const Vocabulary* vocabulary_of(const KeptFacts& kept) { return kept.vocabulary ? &*kept.vocabulary : nullptr; }

bool same_block(const KeptFacts& kept, std::size_t i, const Block& block) {
  return kept.facts[i].kind == block.kind && kept.texts[i] == block.text;
}

// As many blocks as last time (a keystroke, a kind change): each block is
// checked against the facts at its own place, and only those that differ
// are read again.
void refresh_in_place(KeptFacts& kept, const std::vector<Block>& blocks) {
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (same_block(kept, i, blocks[i])) continue;
    kept.facts[i] = block_figures(blocks[i], vocabulary_of(kept));
    kept.texts[i] = blocks[i].text;
  }
}

// Blocks added or removed: the facts are moved into a new list, each found
// at the same place, at the place shifted by the change in count, or just
// after the last one found, since an edit keeps the blocks' order; any
// other block is read afresh.
void refresh_moved(KeptFacts& kept, const std::vector<Block>& blocks) {
  std::vector<BlockFigures> next;
  std::vector<std::string> texts;
  next.reserve(blocks.size());
  texts.reserve(blocks.size());
  kept.taken.assign(kept.facts.size(), false);
  const std::ptrdiff_t shift = std::ptrdiff_t(kept.facts.size()) - std::ptrdiff_t(blocks.size());
  std::size_t after_last = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    std::optional<std::size_t> found;
    for (std::ptrdiff_t j : {std::ptrdiff_t(i), std::ptrdiff_t(i) + shift, std::ptrdiff_t(after_last)}) {
      if (j < 0 || std::size_t(j) >= kept.facts.size() || kept.taken[std::size_t(j)]) continue;
      if (!same_block(kept, std::size_t(j), blocks[i])) continue;
      found = std::size_t(j);
      break;
    }
    if (found) {
      next.push_back(std::move(kept.facts[*found]));
      texts.push_back(std::move(kept.texts[*found]));
      kept.taken[*found] = true;
      after_last = *found + 1;
    } else {
      next.push_back(block_figures(blocks[i], vocabulary_of(kept)));
      texts.push_back(blocks[i].text);
    }
  }
  kept.facts = std::move(next);
  kept.texts = std::move(texts);
}

}  // namespace

const std::vector<BlockFigures>& block_facts(const std::vector<Block>& blocks, const Vocabulary* places) {
  thread_local KeptFacts kept;
  if (kept.facts.size() == blocks.size()) refresh_in_place(kept, blocks);
  else refresh_moved(kept, blocks);
  if (places && (!kept.vocabulary || *kept.vocabulary != *places)) {
    kept.vocabulary = *places;
    for (std::size_t i = 0; i < kept.facts.size(); ++i)
      if (kept.facts[i].kind == BlockKind::SceneHeading) kept.facts[i].place = heading::place(kept.texts[i], places);
  }
  return kept.facts;
}

}  // namespace qirt::stats::detail
