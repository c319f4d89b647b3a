/*
 * Logs edits of the block list, so that the holder of an older stamp can learn how many blocks at
 * the front and back stayed untouched. Each step leads from the log's stamp to a fresh one; a
 * query starts at the step leaving its stamp and folds in the later ones. Old steps drop out, and
 * their stamps then get no answer.
 */
#include "qirt/editor/block_log.hpp"

#include <algorithm>
#include <atomic>

namespace qirt {

std::ostream& operator<<(std::ostream& out, const BlockLog::Step& s) {
  return out << "Step { " << s.from << " -> " << s.to << ", old_count: " << s.old_count << ", count: " << s.count
             << ", front: " << s.front << ", back: " << s.back << " }";
}

}  // namespace qirt

namespace qirt::block_log {

// Counts from 1, which leaves 0 free to mean "no stamp" in changes_since.
std::uint64_t fresh_stamp() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void record(BlockLog& log, std::size_t old_count, std::size_t start, std::size_t removed, std::size_t count) {
  const std::uint64_t to = fresh_stamp();
  // Needs start + removed <= old_count, as the subtraction is unsigned: 10 blocks with 2 removed
  // at 3 give front 3, back 5.
  log.steps.push_back(BlockLog::Step{log.stamp, to, old_count, count, start, old_count - start - removed});
  while (log.steps.size() > BlockLog::kept) log.steps.pop_front();
  log.stamp = to;
}

std::optional<BlockChanges> changes_since(const BlockLog& log, std::uint64_t stamp, std::size_t count) {
  if (stamp == 0) return std::nullopt;
  if (!log.steps.empty() && log.steps.back().count != count) return std::nullopt;
  if (stamp == log.stamp) return BlockChanges::unchanged(count);
  const auto first = std::find_if(log.steps.begin(), log.steps.end(),
                                  [&](const BlockLog::Step& s) { return s.from == stamp; });
  if (first == log.steps.end()) return std::nullopt;
  // Blocks an edit left at the front (the back) are those every later edit
  // left there too.
  BlockChanges changes{count, first->old_count, first->front, first->back};
  for (auto s = first; s != log.steps.end(); ++s) {
    changes.front = std::min(changes.front, s->front);
    changes.back = std::min(changes.back, s->back);
  }
  return changes;
}

}  // namespace qirt::block_log
