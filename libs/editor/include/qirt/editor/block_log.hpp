#pragma once
// What the commits did to the block list, so that whatever is made from the
// blocks (their layout) can follow the edits since it was made instead of
// comparing every block. Each list of blocks a commit leaves gets a stamp no
// other list in the process gets; a log knows the steps from the stamps it
// went through to its own.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>

#include "qirt/layout/block_changes.hpp"

namespace qirt {

struct BlockLog {
  // One commit: the blocks it left as they were at each end of the list.
  struct Step {
    std::uint64_t from = 0, to = 0;  // the stamps before and after
    std::size_t old_count = 0, count = 0;  // blocks before and after
    std::size_t front = 0, back = 0;
    bool operator==(const Step&) const = default;
  };
  // Steps kept: more commits than this between two layouts is rare, and
  // then the layout compares the blocks as it would without a log.
  static constexpr std::size_t kept = 64;

  std::uint64_t stamp = 0;  // of the blocks as they stand; never 0 in an editor
  std::deque<Step> steps;   // newest last; each starts at the stamp the one before ends at

  bool operator==(const BlockLog&) const = default;
};

std::ostream& operator<<(std::ostream&, const BlockLog::Step&);

}  // namespace qirt

namespace qirt::block_log {

// A stamp no list of blocks had before.
std::uint64_t fresh_stamp();

// Records a commit that replaced `removed` blocks from `start` of a list of
// `old_count` blocks, which now has `count`.
void record(BlockLog& log, std::size_t old_count, std::size_t start, std::size_t removed, std::size_t count);

// How blocks of `count` stand against the blocks they were when stamped
// `stamp`: none when the log does not reach back to it (another script, a
// copy taken before, more commits than are kept) or its last commit left
// another number of blocks.
std::optional<BlockChanges> changes_since(const BlockLog& log, std::uint64_t stamp, std::size_t count);

}  // namespace qirt::block_log
