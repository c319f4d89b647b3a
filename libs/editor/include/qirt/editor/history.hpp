#pragma once
// The undo history: one record per commit, each saying how to go back.
// Applying a record puts its removed blocks back in place of the blocks it
// inserted and yields the inverse record, so undo and redo are the same step.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/core/position.hpp"
#include "qirt/core/result.hpp"

namespace qirt {

// What made a record. Only typing records merge into the record before them.
enum class EditKind : std::uint8_t { Typing, Deletion, Structure, Replacement };

// A reading of a monotonic clock. Only differences between two readings count.
struct Instant {
  std::uint64_t seconds = 0;
  std::uint32_t nanos = 0;

  auto operator<=>(const Instant&) const = default;
  bool operator==(const Instant&) const = default;
};

// One undo record.
struct Edit {
  std::vector<Block> removed;  // what applying the record puts back
  // Applying the record renames the profile called `first` to `second`.
  std::optional<std::pair<std::string, std::string>> rename;
  Instant time;                // made, or last merged into by a keystroke
  std::size_t start = 0;       // first block of the range
  std::size_t inserted = 0;    // blocks from `start` on that applying takes out
  Selection before;
  Selection after;
  std::uint64_t tag = 0;       // set by the application; 0 = untagged
  EditKind kind = EditKind::Typing;
  // The editor revisions of the text the record applies to and of the text
  // applying it gives back, so that undo can tell it reached a text again
  // (the saved one); none when not known.
  std::optional<std::uint64_t> applies_to;
  std::optional<std::uint64_t> gives;

  bool operator==(const Edit&) const = default;
};

struct History {
  static constexpr std::size_t limit = 1000;  // undo records kept after a push
  // A keystroke merges while the previous one is younger than this.
  static constexpr std::uint64_t merge_window_nanos = 1'500'000'000;

  std::deque<Edit> undo;   // newest last
  std::deque<Edit> redo;   // newest last
  bool merge_open = false; // the next typing record may merge into the newest

  // Adds a new record: clears redo, merges a quick keystroke at the place the
  // previous one left the caret into that record, keeps at most `limit`.
  void push(Edit record);

  // Whether `record` can be applied to a block list of `block_count` blocks
  // without reaching past it or leaving the list empty.
  static bool fits(const Edit& record, std::size_t block_count);
  // Puts record.removed in place of its inserted blocks and returns the
  // inverse record. A record that does not fit the list is refused and the
  // list is left as it was.
  static Result<Edit> apply(Edit record, std::vector<Block>& blocks);

  // Attaches (from new_name, to old_name) to the newest undo record, so that
  // undoing it renames the profile back; typing no longer merges into it.
  void set_rename(std::string_view old_name, std::string_view new_name);
  // Makes the newest two undo records one, so that one undo takes back a
  // command made of two commits; only when the newer record works inside
  // the blocks the older one inserted. False (nothing changed) otherwise.
  bool join_newest_two();

  // Keeps only the undo records newer than the newest tagged one (all of
  // them when none is tagged); empties redo and closes merging.
  void drop_through_last_tag();

  bool operator==(const History&) const = default;
};

// True when `later` is less than the merge window after `earlier`; a reading
// earlier than `earlier` counts as no time elapsed.
bool within_merge_window(Instant earlier, Instant later);

// Replaces blocks[start, start + count) by `replacement` with one shift of
// the blocks after the range, and returns the blocks taken out.
// The caller guarantees start + count <= blocks.size().
std::vector<Block> splice_blocks(std::vector<Block>& blocks, std::size_t start, std::size_t count,
                                 std::vector<Block> replacement);

std::ostream& operator<<(std::ostream&, EditKind);
std::ostream& operator<<(std::ostream&, const Instant&);
std::ostream& operator<<(std::ostream&, const Edit&);

}  // namespace qirt
