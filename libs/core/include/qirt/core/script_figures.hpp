#pragma once
// The figures the sidebar shows of a whole script (its words, who speaks and
// how much, its places, how many scenes), held with what they are made of
// block by block, so that an edit is brought in by reading only the blocks
// it replaced: typing in one block recounts that block.

#include "qirt/core/model.hpp"
#include "qirt/core/stats.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qirt::stats {

// What the figures read of one block.
struct BlockFigures {
  BlockKind kind = BlockKind::Action;
  std::size_t words = 0;
  bool blank = true;  // nothing but white space
  // A character cue's name (`script::cue_name`) and that name upper-cased.
  std::string cue, cue_upper;
  // A scene heading's upper-cased place (`heading::place`), when read with a
  // vocabulary, and the scene number the writer set or locked on it.
  std::optional<std::string> place, scene_number;
  bool page_lock = false;  // the block starts a locked page

  bool operator==(const BlockFigures&) const = default;
};

// A block read afresh; its place under `places`, when given.
BlockFigures block_figures(const Block& block, const Vocabulary* places);

struct ScriptFigures {
  std::vector<BlockFigures> blocks;  // one a block, places read under `vocabulary`
  Vocabulary vocabulary;
  std::vector<Profile> profiles;     // the aliases the characters were told apart by
  std::uint64_t words = 0;
  std::vector<std::size_t> scenes;   // the scene headings' blocks
  std::size_t filled = 0;            // blocks that are not blank
  std::size_t page_locks = 0;        // blocks that start a locked page
  // `per_character` and `scenes_by_place`: lists handed out shared, and
  // replaced (never changed) when an edit changes them.
  std::shared_ptr<const std::vector<CharacterStats>> characters;
  std::shared_ptr<const std::vector<PlaceScenes>> places;
  std::shared_ptr<const std::vector<std::string>> scene_numbers;  // `Script::scene_numbers`
  // The scene headings' texts, in order: the same list while an edit changes
  // no heading, so what is made of the headings alone can be kept with it.
  std::shared_ptr<const std::vector<std::string>> headings;
};

// Equal when the figures are, lists compared by what they hold.
bool operator==(const ScriptFigures& a, const ScriptFigures& b);
std::ostream& operator<<(std::ostream&, const ScriptFigures&);

// `Script::scene_numbers` from the numbers set on the headings, in order.
std::vector<std::string> number_scenes(const std::vector<const std::optional<std::string>*>& set);

// The figures counted from the whole script.
ScriptFigures figures_of(const Script& script);

// Where an edit replaced blocks: `removed` blocks from `start` on became
// `inserted` ones.
struct BlockSplice {
  std::size_t start = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;

  bool operator==(const BlockSplice&) const = default;
};
std::ostream& operator<<(std::ostream&, const BlockSplice&);

// Brings the figures of the script before `splice` up to `script`, reading
// only the blocks the splice inserted. The script's profiles and vocabulary
// must be those of the figures; a splice that does not fit them counts
// everything again.
void splice_figures(ScriptFigures& figures, const Script& script, const BlockSplice& splice);

}  // namespace qirt::stats
