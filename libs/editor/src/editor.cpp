/*
 * Replaces runs of blocks in a script and keeps a history that can reverse each replacement.
 * delete_selection and replace_in_block build new blocks and hand them to replace_blocks, which
 * splices them in, places the caret, raises the revision and pushes a record. undo and redo share
 * step, which applies the newest record of one stack and pushes its inverse on the other. The
 * revision numbers edits while text_revision identifies text, so both must be read before the
 * revision is raised. figures relies on the revision and the block log to recount no more than it
 * has to.
 */
#include "qirt/editor/editor.hpp"

#include <algorithm>
#include <chrono>

#include "qirt/core/emphasis.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"
#include "marks.hpp"

namespace qirt {

// Splits the clock reading into whole seconds and the rest: 2.5 s becomes {2, 500000000}. The rest
// stays below one billion, so it fits the 32-bit field.
Instant steady_now() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
  return {static_cast<std::uint64_t>(seconds.count()), static_cast<std::uint32_t>(nanos.count())};
}

// An empty script receives one scene heading, so the caret has a block to stand in. Marks that
// came with the script are snapped here because later edits snap just the blocks they insert.
Editor::Editor(Script s) : script(std::move(s)) {
  if (script.blocks.empty()) script.blocks.push_back(Block::make(BlockKind::SceneHeading));
  for (Block& block : script.blocks) marks::snap_block(block);
  for (TitleField& field : script.title.fields) marks::snap(field.value, field.marks);
  block_log.stamp = block_log::fresh_stamp();
}

namespace editor {

namespace {

// Carries the labels of page locks that the replaced range loses over to a
// neighbouring block, widening the range by that block.
void keep_lost_page_locks(const std::vector<Block>& blocks, std::size_t& start, std::size_t& end,
                          std::vector<Block>& replacement) {
  // Both pointers refer to locks inside blocks, which stays unchanged until the caller splices, so
  // they remain valid throughout this function.
  const PageLock* first = nullptr;
  const PageLock* last = nullptr;
  for (std::size_t i = start; i < end; ++i) {
    const auto& lock = blocks[i].page_lock;
    if (!lock) continue;
    // An equal lock anywhere in the replacement counts as kept, so a lock that merely moved within
    // the range is not carried over a second time.
    const bool kept = std::any_of(replacement.begin(), replacement.end(),
                                  [&](const Block& b) { return b.page_lock == lock; });
    if (kept) continue;
    if (!first) first = &*lock;
    last = &*lock;
  }
  if (!first) return;
  // With a single lost lock, first and last are the same and the span is built from one label
  // twice.
  const std::string span = script::lock_label_span(first->label, last->label);
  // The following block is preferred if it has no lock of its own to overwrite. Its copy joins the
  // replacement and end grows by one to match: range 3 to 5 becomes 3 to 6, and block 5 returns
  // with the lock.
  if (end < blocks.size() && !blocks[end].page_lock) {
    Block next = blocks[end];
    next.page_lock = PageLock{span, false};
    replacement.push_back(std::move(next));
    ++end;
    return;
  }
  // Otherwise the nearest earlier lock absorbs the span. The range must stay contiguous, so the
  // blocks in between are copied too: with start 5 and a lock on block 2, blocks 2, 3 and 4 are
  // prepended and start becomes 2. If no earlier block has a lock, range and replacement stay as
  // they were.
  for (std::size_t k = start; k-- > 0;) {
    if (!blocks[k].page_lock) continue;
    std::vector<Block> before(blocks.begin() + static_cast<std::ptrdiff_t>(k),
                              blocks.begin() + static_cast<std::ptrdiff_t>(start));
    before.front().page_lock->label = script::lock_label_span(before.front().page_lock->label, span);
    replacement.insert(replacement.begin(), std::make_move_iterator(before.begin()),
                       std::make_move_iterator(before.end()));
    start = k;
    return;
  }
}

// Gives every new block that matches no replaced block the revision level.
void mark_revisions(const Script& script, std::size_t start, std::size_t end,
                    std::vector<Block>& replacement) {
  const auto level = script.settings.revision;
  if (!script.settings.mark_revisions || level == 0) return;
  const std::size_t old_count = end - start;
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    Block& block = replacement[i];
    // The block at the same place is the usual match; try it first.
    bool same = i < old_count && Block::same_content(block, script.blocks[start + i]);
    // The search over the whole replaced range finds blocks that changed place. When A is replaced
    // by a new block and A, the new one is marked, while A at index 1 is found here and keeps its
    // revision.
    for (std::size_t j = start; !same && j < end; ++j)
      same = Block::same_content(block, script.blocks[j]);
    if (!same) block.revision = level;
  }
}

// Before the text changes: while the script is as saved, which text that is,
// so that undo back to it counts as saved again.
void note_saved_text(Editor& editor) {
  // Stores the saved revision together with its text revision. step needs both: the first shows
  // that the note still belongs to the latest save, the second is compared with the text it
  // arrives at.
  if (editor.revision == editor.saved_revision)
    editor.saved_text = std::pair{editor.revision, text_revision(editor)};
}

}  // namespace

// The block is limited first, because the offset is then measured against that block's text.
// Offset 9 in a five-byte text becomes 5, and an offset inside a multi-byte character moves down
// to its start. An empty script gives the default position.
TextPos clamp_position(const Script& script, TextPos pos) {
  if (script.blocks.empty()) return {};
  pos.block = std::min(pos.block, script.blocks.size() - 1);
  const std::string& t = script.blocks[pos.block].text;
  pos.offset = text::floor_boundary(t, std::min(pos.offset, t.size()));
  return pos;
}

// Replaces the blocks from start up to but not including end. caret_block and caret_offset refer
// to the script after the change and may be out of range, since they are clamped. The selection is
// collapsed at that place.
void replace_blocks(Editor& editor, std::size_t start, std::size_t end, std::vector<Block> blocks,
                    std::size_t caret_block, std::size_t caret_offset, EditKind kind) {
  auto& list = editor.script.blocks;
  // Callers compute the range from the current blocks; never reach past them.
  end = std::min(end, list.size());
  start = std::min(start, end);
  // Removing every block without a substitute would leave an empty script, so a scene heading
  // takes their place.
  if (blocks.empty() && end - start == list.size()) blocks.push_back(Block::make(BlockKind::SceneHeading));
  for (Block& block : blocks) marks::snap_block(block);

  // This may widen start and end, so it has to come before the revision marks and before the
  // counts taken below. Copied neighbours return to their old indexes, which keeps the caller's
  // caret position correct.
  keep_lost_page_locks(list, start, end, blocks);
  mark_revisions(editor.script, start, end, blocks);

  note_saved_text(editor);
  const std::uint64_t text_before = text_revision(editor);
  const Selection before = editor.selection();
  // Both counts are taken ahead of the splice, which moves blocks away and changes the size of the
  // list.
  const std::size_t inserted = blocks.size();
  const std::size_t old_count = list.size();
  std::vector<Block> removed = splice_blocks(list, start, end - start, std::move(blocks));
  block_log::record(editor.block_log, old_count, start, end - start, list.size());

  editor.visual_cache.reset();
  const TextPos at = clamp_position(editor.script, {caret_block, caret_offset});
  editor.anchor = at;
  editor.caret = at;
  editor.sticky_x.reset();
  ++editor.revision;

  Edit record;
  record.removed = std::move(removed);
  record.time = editor.clock ? editor.clock() : steady_now();
  record.start = start;
  record.inserted = inserted;
  record.before = before;
  record.after = editor.selection();
  record.kind = kind;
  // The record describes the way back. An ordinary edit from revision 7 to 8 applies to text 8 and
  // gives text 7, which step later uses to recognise the earlier text.
  record.applies_to = editor.revision;
  record.gives = text_before;
  editor.history.push(std::move(record));
}

// Without extend the anchor follows and the selection collapses; with it the anchor stays and the
// selection grows or shrinks. The revision is untouched because no text changes. sticky_x is left
// alone too, so a caller that wants it cleared must do that itself.
void move_caret(Editor& editor, TextPos target, bool extend) {
  const TextPos at = clamp_position(editor.script, target);
  editor.pending_style.reset();
  editor.visual_cache.reset();
  if (!extend) editor.anchor = at;
  editor.caret = at;
  editor.history.merge_open = false;
}

// Computes the block that would remain after deleting the selection, the range it replaces and the
// offset of the join, without changing the editor. Selecting from offset 2 of "Hello" in block 3
// to offset 4 of "World" in block 5 gives "Hed", range 3 to 6 and offset 2.
MergedSelection merge_selection(const Editor& editor) {
  const auto& blocks = editor.script.blocks;
  if (blocks.empty()) return {Block::make(BlockKind::SceneHeading), 0, 0, 0};
  const TextPos anchor = clamp_position(editor.script, editor.anchor);
  const TextPos caret = clamp_position(editor.script, editor.caret);
  const Selection sel{anchor, caret};
  const TextPos s = sel.start();
  const TextPos e = sel.end();
  if (sel.collapsed()) return {blocks[s.block], s.block, s.block + 1, s.offset};

  const Block& first = blocks[s.block];
  const Block& last = blocks[e.block];
  auto head = emphasis::split_marks(first.marks, s.offset).first;
  auto tail = emphasis::split_marks(last.marks, e.offset).second;

  // Starting from a copy of the first block keeps its kind and other fields; the lines below
  // replace just what the join affects.
  MergedSelection out{first, s.block, e.block + 1, s.offset};
  Block& m = out.block;
  m.text = first.text.substr(0, s.offset);
  m.text.append(last.text, e.offset);
  m.marks = emphasis::append_marks(head, s.offset, tail);
  if (s.block != e.block) {
    m.comments.insert(m.comments.end(), last.comments.begin(), last.comments.end());
    // If the text still equals that of the first block, as when its end is joined to the end of
    // the last block, its alternates still belong to it and stay.
    if (m.text != first.text) {
      // With both offsets at zero the head is empty and the tail is the whole last block, so that
      // block's alternates fit the result. Any other join makes a text that neither set belongs
      // to.
      if (anchor.offset == 0 && caret.offset == 0) {
        m.alternates = last.alternates;
        m.alternate_at = last.alternate_at;
      } else {
        m.alternates.clear();
        m.alternate_at = 0;
      }
    }
  }
  return out;
}

void delete_selection(Editor& editor) {
  if (editor.script.blocks.empty()) return;
  MergedSelection m = merge_selection(editor);
  std::vector<Block> blocks;
  blocks.push_back(std::move(m.block));
  replace_blocks(editor, m.start, m.end, std::move(blocks), m.start, m.offset, EditKind::Deletion);
}

// Offsets are in bytes and are limited to the text; an empty range inserts. A missing block, a
// reversed range or an offset inside a character leaves the editor unchanged.
void replace_in_block(Editor& editor, std::size_t index, std::size_t start, std::size_t end,
                      std::string_view text) {
  if (index >= editor.script.blocks.size()) return;
  Block block = editor.script.blocks[index];
  const std::size_t s = std::min(start, block.text.size());
  if (end < s) return;
  const std::size_t e = std::min(end, block.text.size());
  if (!text::is_char_boundary(block.text, s) || !text::is_char_boundary(block.text, e)) return;
  // Marks are moved in two steps to mirror the text change: replacing bytes 2 to 5 with "ab" first
  // closes a gap of three bytes at 2, then opens one of two. The deletion must come first because
  // s and e are offsets in the old text.
  block.marks = emphasis::shift_for_delete(block.marks, s, e);
  block.text.replace(s, e - s, text);
  block.marks = emphasis::shift_for_insert(block.marks, s, text.size());
  std::vector<Block> blocks;
  blocks.push_back(std::move(block));
  replace_blocks(editor, index, index + 1, std::move(blocks), index, s + text.size(),
                 EditKind::Replacement);
}

// The caret block is limited to the list, since the stored caret may lie past the end. An empty
// script reports the kind of block that replace_blocks would create for it.
BlockKind current_kind(const Editor& editor) {
  const auto& blocks = editor.script.blocks;
  if (blocks.empty()) return BlockKind::SceneHeading;
  return blocks[std::min(editor.caret.block, blocks.size() - 1)].kind;
}

// The result refers to the cache inside the editor, so a later call after a change can alter or
// replace what it shows. Copy what must outlive the next edit.
const stats::ScriptFigures& figures(const Editor& editor) {
  auto& cache = editor.figures_cache;
  if (cache && cache->revision == editor.revision) return cache->figures;
  const std::size_t count = editor.script.blocks.size();
  // The blocks the commits since the figures were counted replaced, by the
  // block log; profiles or a vocabulary changed meanwhile count everything.
  const auto changes = cache ? block_log::changes_since(editor.block_log, cache->blocks_stamp, count) : std::nullopt;
  if (changes) {
    const std::size_t kept = changes->front + changes->back;
    // Blocks unchanged at the front and back keep their figures. With 10 in front, 5 behind, 16
    // blocks before and 17 now, one old block is taken out of the figures and two new ones are
    // counted.
    stats::splice_figures(cache->figures, editor.script,
                          stats::BlockSplice{changes->front, changes->old_count - kept, count - kept});
  } else {
    cache = Editor::FiguresCache{};
    cache->figures = stats::figures_of(editor.script);
  }
  // The revision answers the quick test at the top, while the stamp is the point from which the
  // block log is asked for changes. They must be updated together.
  cache->revision = editor.revision;
  cache->blocks_stamp = editor.block_log.stamp;
  return cache->figures;
}

std::uint64_t word_count(const Editor& editor) { return figures(editor).words; }
SharedCharacterStats character_stats(const Editor& editor) { return figures(editor).characters; }
SharedPlaces locations(const Editor& editor) { return figures(editor).places; }

// ---- undo history --------------------------------------------------------

namespace {

// Moves one change from one stack to the other. An empty stack or a record that does not fit the
// number of blocks returns false before anything is altered.
bool step(Editor& editor, std::deque<Edit>& from, std::deque<Edit>& to) {
  if (from.empty() || !History::fits(from.back(), editor.script.blocks.size())) return false;
  Edit record = std::move(from.back());
  from.pop_back();
  note_saved_text(editor);
  const std::uint64_t text_before = text_revision(editor);
  // The record knows the text it gives only when applied to the text it was made for.
  const bool known = record.applies_to == text_before && record.gives.has_value();
  const std::uint64_t gives = known ? *record.gives : 0;
  // These values are copied out because the record is moved into History::apply below.
  const auto rename = record.rename;
  const Selection before = record.before;
  // Undoing a record takes out the blocks it inserted.
  const std::size_t start = record.start, taken = record.inserted;
  const std::size_t old_count = editor.script.blocks.size();
  auto inverse = History::apply(std::move(record), editor.script.blocks);
  block_log::record(editor.block_log, old_count, start, taken, editor.script.blocks.size());
  editor.history.merge_open = false;
  apply_profile_rename(editor.script.profiles, rename);
  editor.anchor = clamp_position(editor.script, before.anchor);
  editor.caret = clamp_position(editor.script, before.caret);
  // The revision rises even when an old text returns, so a cache keyed by revision cannot mistake
  // one state for another.
  ++editor.revision;
  editor.sticky_x.reset();
  // After an edit from 7 to 8, undo raises the revision to 9 but gives text 7, so 9 is noted as
  // the same text as 7. The inverse then applies to 7 and gives 8, and redo can recognise both.
  const std::uint64_t text_after = known ? gives : editor.revision;
  if (known) editor.same_text_as = std::pair{editor.revision, gives};
  inverse->applies_to = text_after;
  inverse->gives = text_before;
  to.push_back(std::move(inverse.value()));
  // Back at the text last saved: nothing is unsaved.
  if (editor.saved_text && editor.saved_text->first == editor.saved_revision &&
      editor.saved_text->second == text_after) {
    // If revision 7 was the saved one, the undo above moves the saved mark to 9. The note moves
    // along, so a further redo and undo can reach the saved state again.
    editor.saved_revision = editor.revision;
    editor.saved_text->first = editor.revision;
  }
  return true;
}

}  // namespace

bool undo(Editor& editor) { return step(editor, editor.history.undo, editor.history.redo); }
bool redo(Editor& editor) { return step(editor, editor.history.redo, editor.history.undo); }

// Names are compared in upper case, and the first profile that matches is renamed. Without a
// rename or a match nothing happens.
void apply_profile_rename(std::vector<Profile>& profiles,
                          const std::optional<std::pair<std::string, std::string>>& rename) {
  if (!rename) return;
  const std::string from = text::to_upper(rename->first);
  for (Profile& profile : profiles) {
    if (text::to_upper(profile.name) == from) {
      profile.name = rename->second;
      return;
    }
  }
}

// If the revision is still the one passed in, a record that removes no blocks is pushed to carry
// the id. Otherwise the id goes to the newest undo record, if there is one.
void tag_history(Editor& editor, std::uint64_t id, std::uint64_t revision) {
  if (revision == editor.revision) {
    note_saved_text(editor);
    Edit record;
    record.gives = text_revision(editor);
    record.time = editor.clock ? editor.clock() : steady_now();
    record.before = editor.selection();
    record.after = editor.selection();
    record.tag = id;
    record.kind = EditKind::Structure;
    ++editor.revision;
    record.applies_to = editor.revision;
    editor.history.push(std::move(record));
  }
  if (!editor.history.undo.empty()) editor.history.undo.back().tag = id;
  editor.history.merge_open = false;
}

// Zero also stands for an empty stack, so an id of zero could not be told apart from having no
// record.
std::uint64_t undo_tag(const Editor& editor) {
  return editor.history.undo.empty() ? 0 : editor.history.undo.back().tag;
}

std::uint64_t redo_tag(const Editor& editor) {
  return editor.history.redo.empty() ? 0 : editor.history.redo.back().tag;
}

// Text numbers have meaning just within the editor that assigned them. Left in place, one could
// match an unrelated revision here and make step report a changed text as saved; once cleared,
// step treats the result as a new text.
void set_history(Editor& editor, History history) {
  for (auto* records : {&history.undo, &history.redo})
    for (Edit& record : *records) record.applies_to.reset(), record.gives.reset();
  editor.history = std::move(history);
}

// The noted pair counts while its first number is the current revision, so raising the revision
// outdates it without any reset.
std::uint64_t text_revision(const Editor& editor) {
  return editor.same_text_as && editor.same_text_as->first == editor.revision ? editor.same_text_as->second
                                                                              : editor.revision;
}

}  // namespace editor
}  // namespace qirt
