// Backspace, Delete, Ctrl+Backspace and the text behind copy and cut.
#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

#include "qirt/core/emphasis.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/editor.hpp"

namespace qirt::editor {

namespace {

// A grapheme or word break iterator over UTF-8 text, its offsets in bytes.
class Breaks {
 public:
  enum class Unit { Grapheme, Word };
  Breaks(Unit unit, std::string_view t) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale& root = icu::Locale::getRoot();
    iter_.reset(unit == Unit::Grapheme ? icu::BreakIterator::createCharacterInstance(root, status)
                                       : icu::BreakIterator::createWordInstance(root, status));
    text_ = utext_openUTF8(nullptr, t.data(), static_cast<std::int64_t>(t.size()), &status);
    if (U_FAILURE(status) || !iter_) {
      iter_.reset();
      return;
    }
    iter_->setText(text_, status);
    if (U_FAILURE(status)) iter_.reset();
  }
  ~Breaks() { utext_close(text_); }
  Breaks(const Breaks&) = delete;
  Breaks& operator=(const Breaks&) = delete;

  // The last boundary before `at`, falling back to the previous character.
  std::size_t before(std::string_view t, std::size_t at) {
    if (!iter_) return text::prev_char(t, at);
    const std::int32_t p = iter_->preceding(static_cast<std::int32_t>(at));
    return p == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(p);
  }
  // The first boundary after `at`, falling back to the next character.
  std::size_t after(std::string_view t, std::size_t at) {
    if (!iter_) return text::next_char(t, at);
    const std::int32_t p = iter_->following(static_cast<std::int32_t>(at));
    return p == icu::BreakIterator::DONE ? t.size() : static_cast<std::size_t>(p);
  }

 private:
  std::unique_ptr<icu::BreakIterator> iter_;
  UText* text_ = nullptr;
};

// Block `second` appended to a copy of block `first`; when `first` is empty,
// `second` alone takes both places.
Block joined(const Block& first, const Block& second) {
  if (first.text.empty()) return second;
  Block out = first;
  out.text += second.text;
  out.marks = emphasis::append_marks(first.marks, first.text.size(), second.marks);
  out.comments.insert(out.comments.end(), second.comments.begin(), second.comments.end());
  return out;
}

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
  const std::size_t s = text::floor_boundary(block.text, std::min(start, block.text.size()));
  const std::size_t e = text::ceil_boundary(block.text, std::min(end, block.text.size()));
  // Widening to whole characters only ever grows a range that holds bytes; an
  // empty one deletes nothing and records nothing.
  if (start >= end || e <= s) return;
  block.text.erase(s, e - s);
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
    const std::size_t p = Breaks(Breaks::Unit::Grapheme, t).before(t, at.offset);
    delete_range_in_block(editor, at.block, p, at.offset);
  } else if (at.block > 0) {
    const std::size_t b = at.block;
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
    const std::size_t p = Breaks(Breaks::Unit::Grapheme, t).after(t, at.offset);
    delete_range_in_block(editor, at.block, at.offset, p);
  } else if (at.block + 1 < editor.script.blocks.size()) {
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
  const std::string_view t = text::trim_end(std::string_view(full).substr(0, at.offset));
  std::size_t s = 0;
  Breaks words(Breaks::Unit::Word, t);
  for (std::size_t end = t.size(); end > 0;) {
    const std::size_t begin = words.before(t, end);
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
  const Selection sel{clamp_position(editor.script, editor.anchor),
                      clamp_position(editor.script, editor.caret)};
  const TextPos s = sel.start();
  const TextPos e = sel.end();
  std::string out;
  for (std::size_t i = s.block; i <= e.block; ++i) {
    const std::string& t = editor.script.blocks[i].text;
    if (i != s.block) out += '\n';
    const std::size_t from = i == s.block ? s.offset : 0;
    const std::size_t to = i == e.block ? e.offset : t.size();
    if (to > from) out.append(t, from, to - from);
  }
  return out;
}

std::string cut_selection(Editor& editor) {
  std::string t = selected_text(editor);
  if (!t.empty()) delete_selection(editor);
  return t;
}

}  // namespace qirt::editor
