#pragma once
// How a script's blocks stand against those the typesetter's last run read.
// An edit lies between a run of blocks at the front and a run at the back
// that read exactly as they did; a run after the edit takes over what the
// last one made of those blocks (layouts, flags) and works out only the
// stretch between, so its cost follows the edit rather than the script.

#include "qirt/core/model.hpp"
#include "qirt/layout/shaping.hpp"

#include <cstddef>
#include <optional>
#include <ostream>
#include <vector>

namespace qirt {

struct BlockChanges {
  std::size_t count = 0;      // blocks now
  std::size_t old_count = 0;  // blocks the last run read
  std::size_t front = 0;      // blocks [0, front) read as the last run's at the same index
  std::size_t back = 0;       // the last `back` blocks read as the last run's last `back`; front + back <= both counts

  // Nothing known of a last run: every block counts as changed.
  static BlockChanges all_changed(std::size_t count) { return {count, 0, 0, 0}; }
  // The same blocks as the last run read.
  static BlockChanges unchanged(std::size_t count) { return {count, count, count, 0}; }

  bool none() const { return front == count && count == old_count; }
  std::ptrdiff_t shift() const {
    return static_cast<std::ptrdiff_t>(count) - static_cast<std::ptrdiff_t>(old_count);
  }
  // Whether block i lies in the stretch between the front and back runs.
  bool changed(std::size_t i) const { return i >= front && i + back < count; }
  // The last run's index of block i, when block i reads as that block did.
  std::optional<std::size_t> old_index(std::size_t i) const {
    if (i < front) return i;
    if (i >= count || i + back < count) return std::nullopt;
    return i + old_count - count;
  }

  bool operator==(const BlockChanges&) const = default;
};

std::ostream& operator<<(std::ostream&, const BlockChanges&);

}  // namespace qirt

namespace qirt::typeset {

// Compares the blocks with the last run's records, from the front and then
// from the back; each block's text is read once.
BlockChanges block_changes(const std::vector<ShapedBlock>& then, const std::vector<Block>& now);

// `shape_blocks` after an edit: a block outside the changed stretch takes
// over its layout without being compared again when its flags are the same.
// Returns the blocks outside the stretch that it shaped again or under
// other flags: those whose layout or flags may differ from the last run's.
// The texts `along` (a first run's title page) are shaped together with the
// blocks, into the typesetter's cache, and the texts `after` (wanted only
// once the blocks are shaped) in the same call, last.
std::vector<std::size_t> shape_blocks(const Script& script, const BlockFlags& flags, float page_width,
                  const std::vector<std::optional<DramaSceneHeader>>& headers, const BlockChanges& changes,
                  Typesetter& typesetter, OffsetMaps& block_maps, SharedTexts& layouts,
                  const std::vector<ShapeKey>& along = {}, const std::vector<ShapeKey>& after = {});

// On a first run whose Urdu `shape_blocks` will lay out in lanes, starts
// setting up the Urdu face's tables on the pool at once: the words wait for
// them, and they need no more of the script than whether it holds Urdu.
void set_up_urdu_faces_ahead(const Script& script, const Typesetter& typesetter);

}  // namespace qirt::typeset
