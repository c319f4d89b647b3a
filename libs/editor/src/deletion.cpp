// Backspace, Delete, Ctrl+Backspace and the text behind copy and cut.

#include <algorithm>
#include <memory>

#include "qirt/base/breaks.hpp"
#include "qirt/core/emphasis.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/editor.hpp"

namespace qirt::editor {

namespace {

// The grapheme or word boundary before or after `at`, by character where ICU
// has no iterator.
std::size_t boundary_before(text::Breaks& breaks, std::string_view t, std::size_t at) {
  // Both helpers stop at the edge of the text, 0 here and its size below, when there is no further
  // boundary.
  if (!breaks.ok()) return text::prev_char(t, at);
  return breaks.before(at).value_or(0);
}
std::size_t boundary_after(text::Breaks& breaks, std::string_view t, std::size_t at) {
  if (!breaks.ok()) return text::next_char(t, at);
  return breaks.after(at).value_or(t.size());
}

// Block `second` appended to a copy of block `first`; when `first` is empty,
// `second` alone takes both places.
Block joined(const Block& first, const Block& second) {
  // The second block's kind therefore survives a join with an empty line, while otherwise the
  // first block's does.
  if (first.text.empty()) return second;
  Block out = first;
  out.text += second.text;
  // The second block's marks are placed by the length of the first text, taken from `first`
  // because `out` has already grown.
  out.marks = emphasis::append_marks(first.marks, first.text.size(), second.marks);
  out.comments.insert(out.comments.end(), second.comments.begin(), second.comments.end());
  return out;
}

// Block `first + 1` must exist; both callers check. The caret they pass is the seam, which stays
// valid because the first text keeps its place in front.
void join(Editor& editor, std::size_t first, TextPos caret) {
  const auto& blocks = editor.script.blocks;
  std::vector<Block> out;
  out.push_back(joined(blocks[first], blocks[first + 1]));
  replace_blocks(editor, first, first + 2, std::move(out), caret.block, caret.offset,
                 EditKind::Deletion);
}

}  // namespace

void delete_range_in_block(Editor& editor, std::size_t index, std::size_t start, std::size_t end) {
  const auto& blocks = editor.script.blocks;
  if (blocks.empty()) return;
  index = std::min(index, blocks.size() - 1);
  Block block = blocks[index];
  // Offsets inside a character are widened to take it whole: for a two-byte character at 0, the
  // range 1 to 2 becomes 0 to 2.
  const std::size_t s = text::floor_boundary(block.text, std::min(start, block.text.size()));
  const std::size_t e = text::ceil_boundary(block.text, std::min(end, block.text.size()));
  // Widening to whole characters only ever grows a range that holds bytes; an
  // empty one deletes nothing and records nothing.
  if (start >= end || e <= s) return;
  block.text.erase(s, e - s);
  // Uses the same widened bounds as the erase, so the marks stay aligned with the text.
  block.marks = emphasis::shift_for_delete(block.marks, s, e);
  std::vector<Block> out;
  out.push_back(std::move(block));
  replace_blocks(editor, index, index + 1, std::move(out), index, s, EditKind::Deletion);
}

void delete_backward(Editor& editor) {
  if (editor.script.blocks.empty()) return;
  if (editor.anchor != editor.caret) {
    delete_selection(editor);
    return;
  }
  const TextPos at = clamp_position(editor.script, editor.caret);
  if (at.offset > 0) {
    const std::string& t = editor.script.blocks[at.block].text;
    text::Breaks graphemes(text::Breaks::Unit::Grapheme, t);
    // One step is a whole grapheme, so a letter goes together with its combining marks.
    const std::size_t p = boundary_before(graphemes, t, at.offset);
    delete_range_in_block(editor, at.block, p, at.offset);
  } else if (at.block > 0) {
    const std::size_t b = at.block;
    // At the start of a block the break before it goes, and the caret lands where the previous
    // text ended.
    join(editor, b - 1, {b - 1, editor.script.blocks[b - 1].text.size()});
  }
}

void delete_forward(Editor& editor) {
  if (editor.script.blocks.empty()) return;
  if (editor.anchor != editor.caret) {
    delete_selection(editor);
    return;
  }
  const TextPos at = clamp_position(editor.script, editor.caret);
  const std::string& t = editor.script.blocks[at.block].text;
  if (at.offset < t.size()) {
    text::Breaks graphemes(text::Breaks::Unit::Grapheme, t);
    const std::size_t p = boundary_after(graphemes, t, at.offset);
    delete_range_in_block(editor, at.block, at.offset, p);
  } else if (at.block + 1 < editor.script.blocks.size()) {
    // At the end of a block the next one is pulled up, and the caret keeps its position.
    join(editor, at.block, at);
  }
}

void delete_word_backward(Editor& editor) {
  if (editor.script.blocks.empty()) return;
  if (editor.anchor != editor.caret) {
    delete_selection(editor);
    return;
  }
  const TextPos at = clamp_position(editor.script, editor.caret);
  if (at.offset == 0) {
    delete_backward(editor);
    return;
  }
  const std::string& full = editor.script.blocks[at.block].text;
  // Blanks before the caret go along with the word: in "foo bar  " with the caret at 9, the text
  // is trimmed to 7, the word starts at 4, and bytes 4 to 9 are deleted, leaving "foo ".
  const std::string_view t = text::trim_end(std::string_view(full).substr(0, at.offset));
  // Stays 0 when only blanks precede the caret, which then all go.
  std::size_t s = 0;
  text::Breaks words(text::Breaks::Unit::Word, t);
  // Walks back over segments to the last one that is not blank. Punctuation is a segment of its
  // own, so after "end." only the stop is removed.
  for (std::size_t end = t.size(); end > 0;) {
    const std::size_t begin = boundary_before(words, t, end);
    if (!text::trim(t.substr(begin, end - begin)).empty()) {
      s = begin;
      break;
    }
    end = begin;
  }
  delete_range_in_block(editor, at.block, s, at.offset);
}

std::string selected_text(const Editor& editor) {
  if (editor.anchor == editor.caret || editor.script.blocks.empty()) return {};
  // The ends are clamped and put in order, so the loop below can index blocks whichever end the
  // caret is on.
  const Selection sel{clamp_position(editor.script, editor.anchor),
                      clamp_position(editor.script, editor.caret)};
  const TextPos s = sel.start();
  const TextPos e = sel.end();
  std::string out;
  for (std::size_t i = s.block; i <= e.block; ++i) {
    const std::string& t = editor.script.blocks[i].text;
    // One newline per block boundary, so even a selection across two empty blocks yields text.
    if (i != s.block) out += '\n';
    const std::size_t from = i == s.block ? s.offset : 0;
    const std::size_t to = i == e.block ? e.offset : t.size();
    if (to > from) out.append(t, from, to - from);
  }
  return out;
}

std::string cut_selection(Editor& editor) {
  // The text has to be read before the deletion changes the blocks. It is empty when both ends
  // clamp to the same place, and then nothing is deleted.
  std::string t = selected_text(editor);
  if (!t.empty()) delete_selection(editor);
  return t;
}

}  // namespace qirt::editor
