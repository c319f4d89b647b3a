/*
 * Keeps a script's counts, character list, places and scene lists in step with edits, without
 * counting the whole script each time. figures_of builds everything from the blocks;
 * splice_figures swaps in records for the changed blocks, corrects the sums and lets three update
 * functions patch their lists, or rebuild them where a patch would not do. The shared lists are
 * replaced by new ones, never altered in place, so a copy of the figures taken earlier keeps its
 * own.
 */
#include "qirt/core/script_figures.hpp"

#include "block_facts.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"

#include <algorithm>

namespace qirt::stats {
namespace {

// What the character list reads of a block: a cue's name, words spoken under
// a cue, a parenthetical (which keeps the speech going) or anything else
// (which ends it).
enum class Speaking : std::uint8_t { Cue, Spoken, Aside, Other };

Speaking speaking(BlockKind kind) {
  switch (kind) {
    case BlockKind::Character: return Speaking::Cue;
    case BlockKind::Dialogue:
    case BlockKind::Lyric: return Speaking::Spoken;
    case BlockKind::Parenthetical: return Speaking::Aside;
    default: return Speaking::Other;
  }
}

// The two blocks count alike for the character list.
bool speak_alike(const BlockFigures& a, const BlockFigures& b) {
  // Compares only what the character list reads: words matter for spoken lines and names for cues.
  // An action line may change its words and still count alike.
  const Speaking s = speaking(a.kind);
  if (s != speaking(b.kind)) return false;
  if (s == Speaking::Spoken) return a.words == b.words;
  if (s == Speaking::Cue) return a.cue == b.cue;
  return true;
}

bool has_place(const BlockFigures& b) { return b.kind == BlockKind::SceneHeading && b.place; }

// The two blocks count alike for the places.
bool placed_alike(const BlockFigures& a, const BlockFigures& b) {
  return has_place(a) == has_place(b) && (!has_place(a) || *a.place == *b.place);
}

// Adds a block to the sums, or takes it out when `sign` is negative. Only a block counted in
// before may be taken out, since unsigned sums would wrap below zero.
void count_in(ScriptFigures& f, const BlockFigures& b, int sign) {
  const auto add = [sign](auto& n, std::uint64_t by) { n = sign > 0 ? n + by : n - by; };
  add(f.words, b.words);
  add(f.filled, b.blank ? 0 : 1);
  add(f.page_locks, b.page_lock ? 1 : 0);
}

bool is_heading(const BlockFigures& b) { return b.kind == BlockKind::SceneHeading; }

std::vector<std::size_t> scenes_of(const std::vector<BlockFigures>& blocks) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < blocks.size(); ++i)
    if (is_heading(blocks[i])) out.push_back(i);
  return out;
}

// Reads `f.scenes` and `f.blocks`, so both must be up to date before this is called.
std::vector<std::string> numbers_of(const ScriptFigures& f) {
  std::vector<const std::optional<std::string>*> set;
  set.reserve(f.scenes.size());
  for (std::size_t i : f.scenes) set.push_back(&f.blocks[i].scene_number);
  return number_scenes(set);
}

std::vector<std::string> headings_of(const Script& script, const std::vector<std::size_t>& scenes) {
  std::vector<std::string> out;
  out.reserve(scenes.size());
  // The heading text comes from the script, so the indices must fit its blocks as they are after
  // the edit.
  for (std::size_t i : scenes) out.push_back(script.blocks[i].text);
  return out;
}

// Block indices from `from` on moved by `by`.
void shift(std::vector<std::size_t>& indices, std::size_t from, std::ptrdiff_t by) {
  // `by` is negative when more blocks went than came, hence the signed sum. All later indices move
  // by the same amount, so a sorted list stays sorted.
  for (std::size_t& i : indices)
    if (i >= from) i = std::size_t(std::ptrdiff_t(i) + by);
}

// The cue whose speech block `at` is in, if any.
std::optional<std::size_t> speaker_of(const std::vector<BlockFigures>& blocks, std::size_t at) {
  // Walks back from the block before `at`. Spoken lines and parentheticals are passed over, a cue
  // ends the search, and anything else means no one is speaking. A cue with an empty name gives
  // none.
  for (std::size_t i = at; i-- > 0;) {
    const Speaking s = speaking(blocks[i].kind);
    if (s == Speaking::Cue) return blocks[i].cue.empty() ? std::nullopt : std::optional<std::size_t>(i);
    if (s == Speaking::Other) return std::nullopt;
  }
  return std::nullopt;
}

// Brings the character list up to date after a splice, trying the cheap cases before a full
// recount. `f.blocks` must already hold the new blocks, while `gone` holds the figures of the
// replaced ones.
void update_characters(ScriptFigures& f, const BlockSplice& s, const std::vector<BlockFigures>& gone) {
  const auto begin = f.blocks.begin() + std::ptrdiff_t(s.start);
  const auto fresh = begin + std::ptrdiff_t(s.inserted);
  // The sizes are compared first because std::equal reads as many new blocks as there are old
  // ones.
  if (s.removed == s.inserted && std::equal(gone.begin(), gone.end(), begin, speak_alike)) return;
  const auto other = [](const BlockFigures& b) { return speaking(b.kind) == Speaking::Other; };
  // Blocks that speak for no one, put in place of others: the speeches stay
  // as they were, only the cues after them move.
  if (!gone.empty() && s.inserted > 0 && std::all_of(gone.begin(), gone.end(), other) &&
      std::all_of(begin, fresh, other)) {
    auto moved = std::make_shared<std::vector<CharacterStats>>(*f.characters);
    // The indices are still the old ones, so the move starts after the old blocks. Three blocks at
    // 5 replaced by one: a cue at 8 moves by -2 to 6.
    for (CharacterStats& c : *moved) shift(c.cue_blocks, s.start + gone.size(), std::ptrdiff_t(s.inserted) - std::ptrdiff_t(gone.size()));
    f.characters = std::move(moved);
    return;
  }
  // Words typed into one line of a speech: its speaker's words change.
  if (gone.size() == 1 && s.inserted == 1 && speaking(gone[0].kind) == Speaking::Spoken &&
      speaking(begin->kind) == Speaking::Spoken) {
    const std::optional<std::size_t> cue = speaker_of(f.blocks, s.start);
    // Words under no named cue belong to no character, so the list stays as it is.
    if (!cue) return;
    auto changed = std::make_shared<std::vector<CharacterStats>>(*f.characters);
    const auto speaker = std::find_if(changed->begin(), changed->end(), [&](const CharacterStats& c) {
      // The search relies on each character's cue blocks being in ascending order.
      return std::binary_search(c.cue_blocks.begin(), c.cue_blocks.end(), *cue);
    });
    if (speaker != changed->end()) {
      speaker->words = speaker->words - gone[0].words + begin->words;
      // The list is ordered by how much each one speaks, so a changed word count may move the
      // speaker.
      std::sort(changed->begin(), changed->end(), detail::speaks_more);
      f.characters = std::move(changed);
      return;
    }
  }
  // Also reached when no listed character owns the cue found above.
  f.characters = std::make_shared<const std::vector<CharacterStats>>(detail::characters_of(f.blocks, f.profiles));
}

// Brings scene indices, numbers and heading texts up to date, by the smallest of three amounts of
// work.
void update_scenes(ScriptFigures& f, const Script& script, const BlockSplice& s, const std::vector<BlockFigures>& gone) {
  const auto begin = f.blocks.begin() + std::ptrdiff_t(s.start);
  const auto fresh = begin + std::ptrdiff_t(s.inserted);
  // With no heading among the old or new blocks, numbers and texts stay as they are and only the
  // indices after the splice move.
  if (std::none_of(gone.begin(), gone.end(), is_heading) && std::none_of(begin, fresh, is_heading)) {
    shift(f.scenes, s.start + gone.size(), std::ptrdiff_t(s.inserted) - std::ptrdiff_t(gone.size()));
    return;
  }
  const auto numbered_alike = [](const BlockFigures& a, const BlockFigures& b) {
    return is_heading(a) == is_heading(b) && (!is_heading(a) || a.scene_number == b.scene_number);
  };
  // Text typed in a heading: the scenes and their numbers stay, its text changes.
  if (s.removed == s.inserted && std::equal(gone.begin(), gone.end(), begin, numbered_alike)) {
    auto texts = std::make_shared<std::vector<std::string>>(*f.headings);
    // Scene indices ascend, so this finds the first heading inside the splice. Its position in
    // `scenes` is also its position in the list of texts.
    const auto first = std::lower_bound(f.scenes.begin(), f.scenes.end(), s.start);
    for (auto at = first; at != f.scenes.end() && *at < s.start + s.inserted; ++at)
      (*texts)[std::size_t(at - f.scenes.begin())] = script.blocks[*at].text;
    // The old list is kept when no text differs, so holders of the pointer see no change.
    if (*texts != *f.headings) f.headings = std::move(texts);
    return;
  }
  // The scene indices come first, as the numbers and the texts are both made from them.
  f.scenes = scenes_of(f.blocks);
  f.scene_numbers = std::make_shared<const std::vector<std::string>>(numbers_of(f));
  f.headings = std::make_shared<const std::vector<std::string>>(headings_of(script, f.scenes));
}

// Works like update_characters, but a place belongs to its heading alone and does not run on into
// later blocks. So even a pure insertion or removal without places only needs the indices moved.
void update_places(ScriptFigures& f, const BlockSplice& s, const std::vector<BlockFigures>& gone) {
  const auto begin = f.blocks.begin() + std::ptrdiff_t(s.start);
  const auto fresh = begin + std::ptrdiff_t(s.inserted);
  if (s.removed == s.inserted && std::equal(gone.begin(), gone.end(), begin, placed_alike)) return;
  // No place among the blocks gone or come: the scenes after them move.
  if (std::none_of(gone.begin(), gone.end(), has_place) && std::none_of(begin, fresh, has_place)) {
    auto moved = std::make_shared<std::vector<PlaceScenes>>(*f.places);
    for (PlaceScenes& p : *moved) shift(p.scenes, s.start + gone.size(), std::ptrdiff_t(s.inserted) - std::ptrdiff_t(gone.size()));
    f.places = std::move(moved);
    return;
  }
  f.places = std::make_shared<const std::vector<PlaceScenes>>(detail::places_of(f.blocks));
}

}  // namespace

// Reduces one block to what the lists and sums need. With no vocabulary the place is left unset.
// Cue names and scene numbers are filled in only for cues and headings, so a number on another
// kind of block does not show up.
BlockFigures block_figures(const Block& block, const Vocabulary* places) {
  BlockFigures f;
  f.kind = block.kind;
  f.words = text::count_words(block.text);
  f.blank = text::trim(block.text).empty();
  f.page_lock = block.page_lock.has_value();
  if (block.kind == BlockKind::Character) {
    f.cue = std::string(script::cue_name(block.text));
    f.cue_upper = text::to_upper(f.cue);
  }
  if (block.kind == BlockKind::SceneHeading) {
    if (places) f.place = heading::place(block.text, places);
    f.scene_number = block.scene_number;
  }
  return f;
}

ScriptFigures figures_of(const Script& script) {
  ScriptFigures f;
  // Vocabulary and profiles are copied so that splice_figures can later tell whether they have
  // changed.
  f.vocabulary = script.vocabulary;
  f.profiles = script.profiles;
  f.blocks.reserve(script.blocks.size());
  for (const Block& b : script.blocks) {
    f.blocks.push_back(block_figures(b, &f.vocabulary));
    count_in(f, f.blocks.back(), 1);
  }
  f.characters = std::make_shared<const std::vector<CharacterStats>>(detail::characters_of(f.blocks, f.profiles));
  f.places = std::make_shared<const std::vector<PlaceScenes>>(detail::places_of(f.blocks));
  f.scenes = scenes_of(f.blocks);
  f.scene_numbers = std::make_shared<const std::vector<std::string>>(numbers_of(f));
  f.headings = std::make_shared<const std::vector<std::string>>(headings_of(script, f.scenes));
  return f;
}

// Updates `f` for an edit already made in `script`: `removed` old blocks at `start` were replaced
// by `inserted` new ones. Blocks outside that range must be unchanged, which is not checked here.
void splice_figures(ScriptFigures& f, const Script& script, const BlockSplice& s) {
  // The first test keeps the subtraction in the second from wrapping below zero. If the sizes do
  // not agree, a list is missing, or profiles or vocabulary differ, everything is counted again.
  const bool fits = s.start + s.removed <= f.blocks.size() &&
                    f.blocks.size() - s.removed + s.inserted == script.blocks.size() &&
                    f.characters && f.places && f.scene_numbers && f.headings && f.profiles == script.profiles && f.vocabulary == script.vocabulary;
  if (!fits) {
    f = figures_of(script);
    return;
  }
  const auto first = f.blocks.begin() + std::ptrdiff_t(s.start);
  // The old figures are moved out, not copied. The emptied entries stay in place until they are
  // overwritten or erased below.
  std::vector<BlockFigures> gone(std::make_move_iterator(first), std::make_move_iterator(first + std::ptrdiff_t(s.removed)));
  std::vector<BlockFigures> come;
  come.reserve(s.inserted);
  for (std::size_t i = s.start; i < s.start + s.inserted; ++i) come.push_back(block_figures(script.blocks[i], &f.vocabulary));
  for (const BlockFigures& b : gone) count_in(f, b, -1);
  for (const BlockFigures& b : come) count_in(f, b, 1);
  if (s.removed == s.inserted) {
    // With equal counts the entries are overwritten, so the figures after them need not move.
    std::move(come.begin(), come.end(), first);
  } else {
    // Erasing makes `first` invalid; the iterator it returns marks where the new figures go.
    const auto after = f.blocks.erase(first, first + std::ptrdiff_t(s.removed));
    f.blocks.insert(after, std::make_move_iterator(come.begin()), std::make_move_iterator(come.end()));
  }
  // Run only now, since all three compare the old blocks in `gone` with the new ones in
  // `f.blocks`.
  update_characters(f, s, gone);
  update_places(f, s, gone);
  update_scenes(f, script, s, gone);
}

bool operator==(const ScriptFigures& a, const ScriptFigures& b) {
  // Lists match when they are the same object, both null, or equal in content, so patched figures
  // can equal freshly counted ones.
  const auto same_list = [](const auto& x, const auto& y) { return x == y || (x && y && *x == *y); };
  return a.blocks == b.blocks && a.vocabulary == b.vocabulary && a.profiles == b.profiles && a.words == b.words &&
         a.scenes == b.scenes && a.filled == b.filled && a.page_locks == b.page_locks && same_list(a.characters, b.characters) &&
         same_list(a.places, b.places) && same_list(a.scene_numbers, b.scene_numbers) &&
         same_list(a.headings, b.headings);
}

std::ostream& operator<<(std::ostream& out, const ScriptFigures& f) {
  out << "ScriptFigures { blocks: " << f.blocks.size() << ", words: " << f.words << ", scenes: " << f.scenes.size()
      << ", filled: " << f.filled << ", page locks: " << f.page_locks << ", characters: [";
  // A list that is not set prints as empty.
  if (f.characters)
    for (std::size_t i = 0; i < f.characters->size(); ++i) out << (i ? ", " : "") << (*f.characters)[i];
  out << "], places: [";
  if (f.places)
    for (std::size_t i = 0; i < f.places->size(); ++i) out << (i ? ", " : "") << (*f.places)[i];
  return out << "] }";
}

std::ostream& operator<<(std::ostream& out, const BlockSplice& s) {
  return out << "BlockSplice { start: " << s.start << ", removed: " << s.removed << ", inserted: " << s.inserted << " }";
}

}  // namespace qirt::stats
