/*
 * Changes the details of single blocks: comments, dual dialogue, alternate wordings and scene
 * heading data. The functions copy the block, alter the copy and pass it to commit, which swaps it
 * in through replace_blocks, so the script's own block is not modified in place. Setters compare
 * first and return without an edit when the value is already there. For alternates, the list holds
 * the wordings not shown, and alternate_at is the place of the shown text among all of them.
 */
#include "qirt/editor/structure.hpp"

#include <algorithm>

namespace qirt::structure {

namespace {

bool is_speech_body(BlockKind kind) {
  return kind == BlockKind::Parenthetical || kind == BlockKind::Dialogue || kind == BlockKind::Lyric;
}

// One block replaces one block, so the indices of the others stay valid.
void commit(Editor& editor, std::size_t index, Block block, EditKind kind, TextPos caret) {
  std::vector<Block> blocks;
  blocks.push_back(std::move(block));
  editor::replace_blocks(editor, index, index + 1, std::move(blocks), caret.block, caret.offset, kind);
}

void commit(Editor& editor, std::size_t index, Block block, EditKind kind) {
  commit(editor, index, std::move(block), kind, editor.caret);
}

const Block* heading_at(const Editor& editor, std::size_t index) {
  const auto& blocks = editor.script.blocks;
  if (index >= blocks.size() || blocks[index].kind != BlockKind::SceneHeading) return nullptr;
  return &blocks[index];
}

}  // namespace

std::optional<std::size_t> add_comment(Editor& editor, std::size_t index, Comment comment) {
  if (index >= editor.script.blocks.size()) return std::nullopt;
  Block b = editor.script.blocks[index];
  b.comments.push_back(std::move(comment));
  const std::size_t at = b.comments.size() - 1;
  commit(editor, index, std::move(b), EditKind::Structure);
  return at;
}

void remove_comment(Editor& editor, std::size_t index, std::size_t comment) {
  if (index >= editor.script.blocks.size()) return;
  Block b = editor.script.blocks[index];
  if (comment >= b.comments.size()) return;
  b.comments.erase(b.comments.begin() + static_cast<std::ptrdiff_t>(comment));
  commit(editor, index, std::move(b), EditKind::Structure);
}

// Climbs from the caret through the speech to its Character cue and gives up if another kind comes
// first. Turning the flag off needs no further check; turning it on needs speech directly above
// the cue.
bool toggle_dual_dialogue(Editor& editor) {
  const auto& blocks = editor.script.blocks;
  if (blocks.empty()) return false;
  std::size_t cue = editor::clamp_position(editor.script, editor.caret).block;
  while (is_speech_body(blocks[cue].kind)) {
    if (cue == 0) return false;
    --cue;
  }
  if (blocks[cue].kind != BlockKind::Character) return false;
  Block b = blocks[cue];
  if (!b.dual) {
    if (cue == 0 || !is_speech_body(blocks[cue - 1].kind)) return false;
    // Walks back to the previous Character cue. If that one is already dual, it is the second of a
    // pair and cannot also be the first of another.
    std::size_t j = cue;
    while (j > 0 && blocks[j - 1].kind != BlockKind::Character) --j;
    if (j == 0 || blocks[j - 1].dual) return false;
  }
  b.dual = !b.dual;
  commit(editor, cue, std::move(b), EditKind::Replacement);
  return true;
}

void switch_alternate(Editor& editor, std::size_t index, std::size_t position) {
  if (index >= editor.script.blocks.size()) return;
  const Block& b = editor.script.blocks[index];
  const std::size_t k = b.alternates.size();
  // Positions wrap round at k + 1, the alternates plus the shown text. Choosing the shown wording
  // makes no edit.
  if (k == 0 || position % (k + 1) == b.alternate_at) return;
  Block next = b.with_alternate(position);
  TextPos caret = editor.caret;
  // The old offset may not fit the new wording, so a caret in this block goes to the end of its
  // text.
  if (editor::clamp_position(editor.script, caret).block == index) caret = {index, next.text.size()};
  commit(editor, index, std::move(next), EditKind::Structure, caret);
}

void cycle_alternate(Editor& editor, std::size_t index, std::int64_t step) {
  if (index >= editor.script.blocks.size()) return;
  const Block& b = editor.script.blocks[index];
  const auto count = static_cast<std::int64_t>(b.alternates.size() + 1);
  const auto at = static_cast<std::int64_t>(std::min(b.alternate_at, b.alternates.size()));
  // Reducing step first keeps the sum from overflowing, and adding count lifts a negative
  // remainder. With 3 wordings, at 0 and step -4, this gives (0 - 1 + 3) % 3 = 2.
  const std::int64_t position = ((at + step % count) % count + count) % count;
  switch_alternate(editor, index, static_cast<std::size_t>(position));
}

// Stores a copy of the shown text just before it, leaving the text itself in place to be reworked.
// With 2 alternates and alternate_at 1, the copy goes in at 1, alternate_at becomes 2, and the
// returned total of wordings is 4.
std::optional<std::size_t> keep_alternate(Editor& editor, std::size_t index) {
  if (index >= editor.script.blocks.size()) return std::nullopt;
  Block b = editor.script.blocks[index];
  const std::size_t k = b.alternates.size();
  const std::size_t a = std::min(b.alternate_at, k);
  b.alternates.insert(b.alternates.begin() + static_cast<std::ptrdiff_t>(a), Alternate{b.text, b.marks});
  b.alternate_at = a + 1;
  commit(editor, index, std::move(b), EditKind::Structure);
  return k + 2;
}

// The shown wording cannot be removed. It takes up a position but has no list entry, so positions
// above it sit one lower in the list: with the shown text at 1, position 3 is entry 2. Removing an
// earlier one moves the shown position down by one.
void remove_alternate(Editor& editor, std::size_t index, std::size_t position) {
  if (index >= editor.script.blocks.size()) return;
  Block b = editor.script.blocks[index];
  const std::size_t k = b.alternates.size();
  const std::size_t a = std::min(b.alternate_at, k);
  if (position == a || position > k) return;
  if (position < a) {
    b.alternates.erase(b.alternates.begin() + static_cast<std::ptrdiff_t>(position));
    b.alternate_at = a - 1;
  } else {
    b.alternates.erase(b.alternates.begin() + static_cast<std::ptrdiff_t>(position - 1));
  }
  if (k == 1) b.alternate_at = 0;
  commit(editor, index, std::move(b), EditKind::Structure);
}

void set_bookmark(Editor& editor, std::size_t index, bool on) {
  const Block* h = heading_at(editor, index);
  if (!h || h->bookmark == on) return;
  Block b = *h;
  b.bookmark = on;
  commit(editor, index, std::move(b), EditKind::Replacement);
}

void set_story_day(Editor& editor, std::size_t index, std::optional<std::uint16_t> day) {
  const Block* h = heading_at(editor, index);
  if (!h || h->story_day == day) return;
  Block b = *h;
  b.story_day = day;
  commit(editor, index, std::move(b), EditKind::Replacement);
}

void set_scene_tag(Editor& editor, std::size_t index, std::optional<TagColour> tag) {
  const Block* h = heading_at(editor, index);
  if (!h || h->tag == tag) return;
  Block b = *h;
  b.tag = tag;
  commit(editor, index, std::move(b), EditKind::Replacement);
}

// Unlike the heading setters, this accepts a block of any kind. Typing is the kind History::push
// can merge, so quick successive changes to one note may undo together.
void set_scene_note(Editor& editor, std::size_t index, std::string_view note) {
  if (index >= editor.script.blocks.size() || editor.script.blocks[index].note == note) return;
  Block b = editor.script.blocks[index];
  b.note = std::string(note);
  commit(editor, index, std::move(b), EditKind::Typing);
}

}  // namespace qirt::structure
