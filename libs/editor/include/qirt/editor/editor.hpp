#pragma once
// The editor engine's state and its one commit. Every undoable change of the
// block list builds its new blocks and hands them to `editor::replace_blocks`,
// which records the edit, places the caret and bumps the revision.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/core/script_figures.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/editor/block_log.hpp"
#include "qirt/editor/history.hpp"
#include "qirt/layout/page_labels.hpp"

namespace qirt {

// The monotonic clock that stamps undo records; tests install their own.
using MonotonicClock = std::function<Instant()>;
Instant steady_now();

// Lists the editor hands out: immutable, and valid while held after the cache
// has moved on.
using SharedCharacterStats = std::shared_ptr<const std::vector<stats::CharacterStats>>;
using SharedPlaces = std::shared_ptr<const std::vector<stats::PlaceScenes>>;

struct Editor {
  // Takes the script over; a script without blocks gets one empty heading.
  // Marks that a damaged file left off the texts' character boundaries are
  // snapped to them.
  explicit Editor(Script script = {});

  // Its blocks change only through the commits below (`replace_blocks`,
  // undo and redo): the layout follows them by the block log.
  Script script;
  History history;
  // What each commit did to the blocks, from a fresh stamp given here.
  BlockLog block_log;
  std::optional<float> sticky_x;                        // vertical caret moves
  std::optional<std::pair<TextPos, bool>> visual_cache;  // position, affinity
  TextPos anchor;
  TextPos caret;
  std::uint64_t revision = 0;
  // Written by the application, and by undo and redo when they return to the
  // saved text.
  std::uint64_t saved_revision = 0;
  // (revision, earlier revision): after an undo or redo that returned to an
  // earlier text, the revision that text had, while `revision` is unchanged.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> same_text_as;
  // (saved revision, the revision of its text), noted while the script was as
  // saved and valid while the saved revision is still that one.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> saved_text;
  // The script's figures at a revision and a stamp of the block log, brought
  // up to date lazily through a read-only editor.
  struct FiguresCache {
    std::uint64_t revision = 0, blocks_stamp = 0;
    stats::ScriptFigures figures;
  };
  mutable std::optional<FiguresCache> figures_cache;
  std::optional<Emphasis> pending_style;  // style the next typed text takes
  MonotonicClock clock = steady_now;

  Selection selection() const { return {anchor, caret}; }
};

namespace editor {

// ---- commit and shared operations --------------------------------------

// Replaces blocks[start, end) by `blocks`, carrying page-lock labels of the
// removed blocks over to a neighbour, marking changed blocks with the current
// revision level, placing the caret (clamped) and recording one edit.
void replace_blocks(Editor& editor, std::size_t start, std::size_t end, std::vector<Block> blocks,
                    std::size_t caret_block, std::size_t caret_offset, EditKind kind);

// The position clamped to the script: block to the last one, offset to the
// text's length and back to the start of the character it falls in.
TextPos clamp_position(const Script& script, TextPos pos);

// The caret-move rule: the caret goes to the clamped target, the anchor too
// unless `extend`; the pending style and visual cache go, typing stops merging.
void move_caret(Editor& editor, TextPos target, bool extend);

// The block that stands in place of blocks [start, end) once the selected
// text is gone, and the caret offset in it.
struct MergedSelection {
  Block block;
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t offset = 0;
};
MergedSelection merge_selection(const Editor& editor);

// Removes the selected text as one deletion edit.
void delete_selection(Editor& editor);
// Replaces text[start, end) of one block; nothing for a bad block index, a
// reversed range or an offset off a character boundary.
void replace_in_block(Editor& editor, std::size_t block, std::size_t start, std::size_t end,
                      std::string_view text);

BlockKind current_kind(const Editor& editor);
// The script's figures, brought up to date from the blocks the edits since
// the last call replaced (counted afresh when something else changed); later
// calls at the same revision hand out the same lists.
const stats::ScriptFigures& figures(const Editor& editor);
std::uint64_t word_count(const Editor& editor);
SharedCharacterStats character_stats(const Editor& editor);
SharedPlaces locations(const Editor& editor);

// ---- page locks --------------------------------------------------------------

// Stores the locks `typeset::page_locks` captured: every block gets the lock
// of the first entry naming it, or none; one structure edit, and none at all
// when no lock would change.
bool set_page_locks(Editor& editor, const std::vector<PageLockEntry>& locks);

// ---- undo history --------------------------------------------------------

// Apply the newest undo (redo) record; false when there is none, or when it
// does not fit the current block list (then nothing changes). A step back to
// the text last saved makes the script count as saved again.
bool undo(Editor& editor);
bool redo(Editor& editor);
// The revision whose text the script holds: an earlier one after an undo or
// redo returned to it, else the revision.
std::uint64_t text_revision(const Editor& editor);
// Renames the first profile whose upper-cased name equals rename->first.
void apply_profile_rename(std::vector<Profile>& profiles,
                          const std::optional<std::pair<std::string, std::string>>& rename);
// Tags the newest record; when the script is still at `revision`, first pushes
// an empty record to carry the tag.
void tag_history(Editor& editor, std::uint64_t id, std::uint64_t revision);
std::uint64_t undo_tag(const Editor& editor);
std::uint64_t redo_tag(const Editor& editor);
// Takes over a history kept from another editor; its records' revisions are
// that editor's, so they are forgotten.
void set_history(Editor& editor, History history);

// ---- typing and line insertion --------------------------------------------

// Typed text; text holding a line end goes to `insert_lines`. A ")" typed in
// front of a parenthetical's ")" steps over it.
void type_text(Editor& editor, std::string_view text);
// Shift+Enter: a line feed inside the block.
void insert_line_break(Editor& editor);
// Text whose lines after the first become blocks of their own.
void insert_lines(Editor& editor, std::string_view text);
// The text in place of the selection, in the caret block; an action block that
// comes to read as a scene heading becomes one.
void insert_at_caret(Editor& editor, std::string_view text, EditKind kind);

// ---- block kinds -----------------------------------------------------------

// Enter: a new block of the kind that follows, or the block split at the caret.
void split_block(Editor& editor);
// Tab (back false) and Shift+Tab (back true).
void cycle_kind(Editor& editor, bool back);
// The caret block gets `kind`; a parenthetical's parentheses come or go.
void set_kind(Editor& editor, BlockKind kind);

// ---- emphasis ------------------------------------------------------------------

// With a selection: the styles named in `style` set over all the selected
// text, or cleared when all of it has them already, as one edit; the
// selection stays. At a collapsed caret: flips them in the pending style,
// which the next typed text takes; the script does not change.
void toggle_emphasis(Editor& editor, Emphasis style);
// The styles that are on: of the whole selection, or what typing at the
// caret would give. For drawing the format buttons.
Emphasis selection_emphasis(const Editor& editor);
// Every selected character carries every style named; parts of the selection
// without text (line ends) count as covered.
bool selection_has_style(const Editor& editor, Emphasis style);
// The pending style, else the style of the character before the caret (of the
// first character at a block's start); no style in an empty block.
Emphasis typing_style(const Editor& editor);

// ---- deletion and clipboard text -------------------------------------------

void delete_backward(Editor& editor);       // Backspace
void delete_forward(Editor& editor);        // Delete
void delete_word_backward(Editor& editor);  // Ctrl+Backspace
// Removes text[start, end) of one block; offsets are snapped to characters.
void delete_range_in_block(Editor& editor, std::size_t block, std::size_t start, std::size_t end);
// The selection as plain text, one line feed between blocks.
std::string selected_text(const Editor& editor);
// The selected text, once the selection has been removed.
std::string cut_selection(Editor& editor);

// ---- writing tallies -------------------------------------------------------

// Credits the words written since the last tally of `day` to `hour`; opens
// the day's record when it is not the last one. Records no edit.
void record_writing_progress(Editor& editor, std::string_view day, std::uint32_t hour,
                             std::uint64_t extra_words);
// Moves the day's start and finish by `delta` (words that changed without
// typing), each kept within 0 to 4294967295.
void shift_day_word_counts(Editor& editor, std::string_view day, std::int64_t delta);

}  // namespace editor
}  // namespace qirt
