// Typed text, Shift+Enter and multi-line insertion at the caret.
#include <algorithm>

#include "qirt/core/emphasis.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/editor.hpp"

namespace qirt::editor {

namespace {

// Turns "\r\n" and a lone "\r" into one "\n" each, so "a\r\nb\rc" becomes "a\nb\nc". The extra
// step over the "\n" keeps a pair from counting as two line ends.
std::string normalized_line_ends(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r') {
      out += '\n';
      if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else {
      out += t[i];
    }
  }
  return out;
}

}  // namespace

// Text with a line end goes to insert_lines, which makes blocks of it; the rest goes to
// insert_at_caret as Typing.
void type_text(Editor& editor, std::string_view typed) {
  // Pasted text may come with the byte-order mark of the file it was copied from.
  const std::string_view text = qirt::text::without_bom(typed);
  if (text.empty() || editor.script.blocks.empty()) return;
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    insert_lines(editor, text);
    return;
  }
  // Typing ")" in front of the one that closes a parenthetical steps over it, so "(beat" does not
  // end in "))". With a selection the character replaces the selected text as usual.
  if (text == ")" && editor.anchor == editor.caret) {
    const TextPos at = clamp_position(editor.script, editor.caret);
    const Block& b = editor.script.blocks[at.block];
    if (b.kind == BlockKind::Parenthetical && at.offset < b.text.size() && b.text[at.offset] == ')') {
      move_caret(editor, {at.block, at.offset + 1}, false);
      return;
    }
  }
  insert_at_caret(editor, text, EditKind::Typing);
}

// Calls insert_at_caret directly, since type_text would send the "\n" to insert_lines and start a
// new block.
void insert_line_break(Editor& editor) { insert_at_caret(editor, "\n", EditKind::Replacement); }

// Works on the one block that merge_selection returns, then puts it in place of blocks m.start to
// m.end. The caret ends up just after the inserted text.
void insert_at_caret(Editor& editor, std::string_view text, EditKind kind) {
  if (editor.script.blocks.empty()) return;
  MergedSelection m = merge_selection(editor);
  Block& b = m.block;
  const std::size_t at = m.offset;
  const std::size_t end = at + text.size();
  b.text.insert(at, text);
  b.marks = emphasis::shift_for_insert(b.marks, at, text.size());
  // Each flag is set on its own, to on or to off, so the new text takes exactly the pending style
  // and nothing from the marks around it.
  if (const auto style = editor.pending_style) {
    const std::size_t len = b.text.size();
    b.marks = emphasis::set_style(b.marks, len, at, end, {true, false, false}, style->bold);
    b.marks = emphasis::set_style(b.marks, len, at, end, {false, true, false}, style->italic);
    b.marks = emphasis::set_style(b.marks, len, at, end, {false, false, true}, style->underline);
  }
  // Only an action block is promoted, and the check reads the whole block after the insertion.
  if (b.kind == BlockKind::Action && heading::is_heading_with(b.text, editor.script.vocabulary))
    b.kind = BlockKind::SceneHeading;
  std::vector<Block> blocks;
  blocks.push_back(std::move(m.block));
  replace_blocks(editor, m.start, m.end, std::move(blocks), m.start, end, kind);
}

// Splits the merged block at the caret: inserting "x\ny" at 3 in "abcdef" gives the blocks "abcx"
// and "ydef", with the caret after "y".
void insert_lines(Editor& editor, std::string_view raw) {
  if (editor.script.blocks.empty()) return;
  const std::string text = normalized_line_ends(raw);
  const std::vector<std::string_view> lines = qirt::text::split_lines(text);
  if (lines.size() == 1) {
    insert_at_caret(editor, text, EditKind::Replacement);
    return;
  }
  MergedSelection m = merge_selection(editor);
  const Block& merged = m.block;
  auto [before, after] = emphasis::split_marks(merged.marks, m.offset);
  const std::string_view tail = std::string_view(merged.text).substr(m.offset);
  const Vocabulary& words = editor.script.vocabulary;

  std::vector<Block> blocks;
  blocks.reserve(lines.size());
  // Copying the merged block keeps its kind for the first line, whatever the text now reads like.
  Block first = merged;
  first.text = merged.text.substr(0, m.offset);
  first.text.append(lines[0]);
  first.marks = std::move(before);
  blocks.push_back(std::move(first));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    // The kind is judged by the inserted line alone, before the last one receives the text that
    // followed the caret.
    const BlockKind kind = heading::is_heading_with(line, words) ? BlockKind::SceneHeading : BlockKind::Action;
    blocks.push_back(Block::make(kind, std::string(line)));
  }
  Block& last = blocks.back();
  // Measured before the tail is added: it is both the caret's final offset and the distance by
  // which the tail's marks move.
  const std::size_t last_line = last.text.size();
  last.text.append(tail);
  last.marks = emphasis::append_marks({}, last_line, after);

  // The block's wordings stay with the new block that keeps its text.
  bool given = false;
  for (Block& b : blocks) {
    // Inserting "x\n" at the start of "abc" leaves "abc" as the second block, which then gets the
    // wordings. Only the first match takes them, and if no text matches they are dropped.
    if (!given && b.text == merged.text) {
      b.alternates = merged.alternates;
      b.alternate_at = merged.alternate_at;
      given = true;
    } else {
      b.alternates.clear();
      b.alternate_at = 0;
    }
  }
  const std::size_t caret_block = m.start + lines.size() - 1;
  replace_blocks(editor, m.start, m.end, std::move(blocks), caret_block, last_line,
                 EditKind::Replacement);
}

}  // namespace qirt::editor
