/*
 * Holds the undo and redo records and turns a record into its inverse. An Edit carries the blocks
 * to put back and the number of blocks they displace, so applying one swaps the two sets through
 * splice_blocks and yields the record for the opposite direction. New edits enter through push,
 * which may fold one keystroke into the record before it while merge_open is set. Joining,
 * renaming and dropping records close that merge until the next push.
 */
#include "qirt/editor/history.hpp"

#include <algorithm>
#include <iterator>

namespace qirt {

// A clock that stood still or ran backwards counts as inside the window, which also keeps the
// unsigned subtraction below from wrapping. From 5s+900000000ns to 7s+100000000ns, the borrow
// turns 2s and -800000000ns into 1s and 200000000ns.
bool within_merge_window(Instant earlier, Instant later) {
  if (later <= earlier) return true;
  std::uint64_t seconds = later.seconds - earlier.seconds;
  std::int64_t nanos = std::int64_t{later.nanos} - std::int64_t{earlier.nanos};
  if (nanos < 0) {
    seconds -= 1;
    nanos += 1'000'000'000;
  }
  // Leaving here for long gaps keeps the multiplication below from overflowing.
  if (seconds >= 2) return false;
  const std::uint64_t total = seconds * 1'000'000'000u + static_cast<std::uint64_t>(nanos);
  return total < History::merge_window_nanos;
}

// Requires start + count to lie within blocks. With start 2, count 3 and one replacement, block 2
// is exchanged in place, then blocks 3 and 4 are moved out and erased.
std::vector<Block> splice_blocks(std::vector<Block>& blocks, std::size_t start, std::size_t count,
                                 std::vector<Block> replacement) {
  std::vector<Block> taken;
  taken.reserve(count);
  const std::size_t common = std::min(count, replacement.size());
  for (std::size_t i = 0; i < common; ++i) {
    taken.push_back(std::move(blocks[start + i]));
    blocks[start + i] = std::move(replacement[i]);
  }
  const auto at = blocks.begin() + static_cast<std::ptrdiff_t>(start + common);
  if (count > common) {
    const auto last = at + static_cast<std::ptrdiff_t>(count - common);
    taken.insert(taken.end(), std::make_move_iterator(at), std::make_move_iterator(last));
    blocks.erase(at, last);
  } else if (replacement.size() > common) {
    blocks.insert(at, std::make_move_iterator(replacement.begin() + static_cast<std::ptrdiff_t>(common)),
                  std::make_move_iterator(replacement.end()));
  }
  return taken;
}

void History::push(Edit record) {
  redo.clear();
  bool merged = false;
  if (merge_open && !undo.empty()) {
    Edit& last = undo.back();
    if (record.kind == EditKind::Typing && last.kind == EditKind::Typing &&
        record.start == last.start && last.inserted == 1 && record.inserted == 1 &&
        record.removed.size() == 1 && last.after == record.before &&
        within_merge_window(last.time, record.time)) {
      // last.removed and last.before stay as they are, so undoing goes back to before the first
      // keystroke; the text between the two is dropped with record.
      last.after = record.after;
      last.time = record.time;
      // One record now takes both keystrokes back, to the first one's text
      // while nothing came between them.
      if (record.gives != last.applies_to) last.gives.reset();
      last.applies_to = record.applies_to;
      merged = true;
    }
  }
  if (!merged) {
    if (undo.size() >= limit) undo.pop_front();
    undo.push_back(std::move(record));
  }
  merge_open = true;
}

// Testing start first keeps the subtraction from wrapping. The second check refuses a record that
// would leave no blocks.
bool History::fits(const Edit& record, std::size_t block_count) {
  if (record.start > block_count || record.inserted > block_count - record.start) return false;
  return block_count - record.inserted + record.removed.size() > 0;
}

// The check comes before any change, so a failed apply leaves the blocks untouched. The inverse
// gets no applies_to or gives here.
Result<Edit> History::apply(Edit record, std::vector<Block>& blocks) {
  if (!fits(record, blocks.size()))
    return make_error("This undo step belongs to another state of the script and was not applied.");
  Edit inverse;
  // Must be read before record.removed is moved away on the next line.
  inverse.inserted = record.removed.size();
  inverse.removed = splice_blocks(blocks, record.start, record.inserted, std::move(record.removed));
  if (record.rename) inverse.rename = std::pair{record.rename->second, record.rename->first};
  inverse.time = record.time;
  inverse.start = record.start;
  inverse.before = record.after;
  inverse.after = record.before;
  inverse.tag = record.tag;
  inverse.kind = record.kind;
  return inverse;
}

// Works only if the later edit replaced blocks that the earlier one had inserted, since its
// removed blocks are then intermediate and can be discarded. If the earlier put in 1 block and the
// later swapped it for 2, the joined record has inserted 1 - 1 + 2 = 2.
bool History::join_newest_two() {
  if (undo.size() < 2) return false;
  const Edit& later = undo.back();
  const Edit& earlier = undo[undo.size() - 2];
  if (later.rename || earlier.rename) return false;
  const std::size_t later_removed = later.removed.size();
  if (later.start < earlier.start || later.start + later_removed > earlier.start + earlier.inserted) return false;
  Edit joined = earlier;
  joined.inserted = earlier.inserted - later_removed + later.inserted;
  joined.after = later.after;
  joined.time = later.time;
  if (later.gives != earlier.applies_to) joined.gives.reset();
  joined.applies_to = later.applies_to;
  undo.pop_back();
  undo.back() = std::move(joined);
  merge_open = false;
  return true;
}

// The pair is stored new name first because the record describes the way back; apply swaps it for
// redo.
void History::set_rename(std::string_view old_name, std::string_view new_name) {
  if (!undo.empty()) undo.back().rename = std::pair{std::string(new_name), std::string(old_name)};
  merge_open = false;
}

// Erases from the oldest record through the newest tagged one. With tags 0, 7, 0, 3, 0 only the
// last record survives.
void History::drop_through_last_tag() {
  for (std::size_t i = undo.size(); i-- > 0;) {
    if (undo[i].tag != 0) {
      undo.erase(undo.begin(), undo.begin() + static_cast<std::ptrdiff_t>(i + 1));
      break;
    }
  }
  redo.clear();
  merge_open = false;
}


std::ostream& operator<<(std::ostream& os, EditKind kind) {
  switch (kind) {
    case EditKind::Typing: return os << "Typing";
    case EditKind::Deletion: return os << "Deletion";
    case EditKind::Structure: return os << "Structure";
    case EditKind::Replacement: return os << "Replacement";
  }
  return os << "EditKind(" << static_cast<int>(kind) << ")";
}

std::ostream& operator<<(std::ostream& os, const Instant& t) {
  return os << t.seconds << "s+" << t.nanos << "ns";
}

std::ostream& operator<<(std::ostream& os, const Edit& e) {
  os << "Edit { kind: " << e.kind << ", start: " << e.start << ", inserted: " << e.inserted
     << ", removed: [";
  for (std::size_t i = 0; i < e.removed.size(); ++i) os << (i ? ", " : "") << e.removed[i];
  os << "], rename: ";
  if (e.rename)
    os << "Some(" << e.rename->first << " -> " << e.rename->second << ")";
  else
    os << "None";
  os << ", time: " << e.time << ", before: " << e.before << ", after: " << e.after << ", tag: " << e.tag;
  if (e.applies_to) os << ", applies to text " << *e.applies_to;
  if (e.gives) os << ", gives text " << *e.gives;
  return os << " }";
}

}  // namespace qirt
