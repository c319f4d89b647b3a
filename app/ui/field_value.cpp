/*
 * Holds a field's text as grapheme clusters, moves a caret or selection over cluster indices, and
 * applies edits to both. FieldCursor stores its positions unclamped and takes the value as an
 * argument, so its readers go through state(), which fits them to the current length. FieldEditor
 * first removes any selection, then changes the value and places the caret. Word motion works on
 * bytes of the joined text and maps the result back to cluster indices through clusters_before.
 */
#include "app/ui/field_value.hpp"

#include <algorithm>

#include "qirt/core/segments.hpp"
#include "qirt/core/text.hpp"

namespace qirt {

namespace {

// How many of `clusters` start before byte `offset` of their joined text.
std::size_t clusters_before(const std::vector<std::string>& clusters, std::size_t first, std::size_t offset) {
  // A cluster that starts before the offset counts even if it reaches past it: with sizes 1, 2, 1,
  // both offset 2 and offset 3 give 2.
  std::size_t n = 0, at = 0;
  for (std::size_t k = first; k < clusters.size() && at < offset; ++k, ++n) at += clusters[k].size();
  return n;
}

bool is_blank(std::string_view segment) { return text::trim_start(segment).empty(); }

}  // namespace

FieldValue::FieldValue(std::string_view text) : graphemes_(text::graphemes(text)) {}

std::string FieldValue::to_text() const {
  std::string out;
  for (const auto& g : graphemes_) out += g;
  return out;
}

FieldValue FieldValue::select(std::size_t start, std::size_t end) const {
  FieldValue out;
  const std::size_t a = std::min(start, length()), b = std::min(end, length());
  if (a < b) out.graphemes_.assign(graphemes_.begin() + a, graphemes_.begin() + b);
  return out;
}

FieldValue FieldValue::secure() const {
  FieldValue out;
  // One bullet per cluster keeps the length, so cursor indices for the real value also fit the
  // masked one.
  out.graphemes_.assign(length(), "\u2022");
  return out;
}

void FieldValue::insert(std::size_t index, char32_t character) {
  const std::size_t at = std::min(index, length());
  graphemes_.insert(graphemes_.begin() + at, text::encode(character));
  // The new split can leave the length unchanged, so callers can't assume that it grew by one.
  graphemes_ = text::graphemes(to_text());
}

// The length grows by exactly other.length(), which paste relies on to place the caret. The other
// value must be a separate object, because a vector's range insert may not read from the vector
// itself.
void FieldValue::insert_many(std::size_t index, const FieldValue& other) {
  const std::size_t at = std::min(index, length());
  graphemes_.insert(graphemes_.begin() + at, other.graphemes_.begin(), other.graphemes_.end());
}

void FieldValue::remove(std::size_t index) {
  // An index at or past the end removes nothing.
  if (index < length()) graphemes_.erase(graphemes_.begin() + index);
}

void FieldValue::remove_many(std::size_t start, std::size_t end) {
  const std::size_t a = std::min(start, length()), b = std::min(end, length());
  if (a < b) graphemes_.erase(graphemes_.begin() + a, graphemes_.begin() + b);
}

// Walks the segments backwards, skipping blank ones, with end as the byte where the current
// segment stops. In "foo bar " from index 8, the space moves end to 7, then "bar" starts at byte
// 4, so the result is 4. With only blanks before the index it is 0.
std::size_t FieldValue::previous_start_of_word(std::size_t index) const {
  const std::size_t at = std::min(index, length());
  const std::string before = select(0, at).to_text();
  const auto segments = text::word_segments(before);
  std::size_t end = before.size();
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
    const std::size_t start = end - it->size();
    if (!is_blank(*it)) return clusters_before(graphemes_, 0, start);
    end = start;
  }
  return 0;
}

std::size_t FieldValue::next_end_of_word(std::size_t index) const {
  const std::size_t at = std::min(index, length());
  const std::string after = select(at, length()).to_text();
  std::size_t end = 0;
  for (std::string_view segment : text::word_segments(after)) {
    end += segment.size();
    // The offset end is relative to at, so counting starts there too. In "foo bar" from index 3, "
    // " and "bar" bring end to 4, giving 3 + 4 = 7.
    if (!is_blank(segment)) return at + clusters_before(graphemes_, at, end);
  }
  return length();
}

std::ostream& operator<<(std::ostream& os, const FieldValue& v) { return os << "FieldValue(\"" << v.to_text() << "\")"; }

// ---- FieldCursor ----

FieldCursor::State FieldCursor::state(const FieldValue& value) const {
  // With a length of 4, a stored selection of 2 to 9 reads as 2 to 4, while 5 to 9 collapses to a
  // caret at 4.
  const std::size_t n = value.length();
  if (const auto* i = std::get_if<Index>(&state_)) return Index{std::min(i->position, n)};
  const auto& s = std::get<Selection>(state_);
  const std::size_t a = std::min(s.start, n), b = std::min(s.end, n);
  if (a == b) return Index{a};
  return Selection{a, b};
}

std::size_t FieldCursor::start(const FieldValue& value) const {
  const State s = state(value);
  if (const auto* i = std::get_if<Index>(&s)) return i->position;
  return std::get<Selection>(s).start;
}

std::size_t FieldCursor::end(const FieldValue& value) const {
  const State s = state(value);
  if (const auto* i = std::get_if<Index>(&s)) return i->position;
  return std::get<Selection>(s).end;
}

std::optional<std::pair<std::size_t, std::size_t>> FieldCursor::selection(const FieldValue& value) const {
  const State s = state(value);
  const auto* sel = std::get_if<Selection>(&s);
  if (!sel) return std::nullopt;
  // The anchor may lie after the moving end, so the two are put in order for callers that cut or
  // collapse the range.
  return std::pair{std::min(sel->start, sel->end), std::max(sel->start, sel->end)};
}

void FieldCursor::select_range(std::size_t start, std::size_t end) {
  if (start == end) state_ = Index{start};
  else state_ = Selection{start, end};
}

// With a selection, the caret only collapses to its smaller end and doesn't step further;
// move_right does the same at the larger end.
void FieldCursor::move_left(const FieldValue& value) {
  if (auto sel = selection(value)) {
    move_to(sel->first);
    return;
  }
  const std::size_t p = end(value);
  move_to(p == 0 ? 0 : p - 1);
}

void FieldCursor::move_right(const FieldValue& value) {
  if (auto sel = selection(value)) {
    move_to(sel->second);
    return;
  }
  move_to(std::min(end(value) + 1, value.length()));
}

// Word motion starts from the selection's smaller end here and from its larger end in
// move_right_by_words, whichever end is the anchor.
void FieldCursor::move_left_by_words(const FieldValue& value) {
  const auto sel = selection(value);
  move_to(value.previous_start_of_word(sel ? sel->first : end(value)));
}

void FieldCursor::move_right_by_words(const FieldValue& value) {
  const auto sel = selection(value);
  move_to(value.next_end_of_word(sel ? sel->second : end(value)));
}

// Only the moving end steps, and the anchor stays. Stepping left from a selection of 3 to 4 makes
// the ends meet, and select_range turns that into a caret at 3. At position 0 the stored state is
// left alone.
void FieldCursor::select_left(const FieldValue& value) {
  const State s = state(value);
  if (const auto* i = std::get_if<Index>(&s)) {
    if (i->position > 0) state_ = Selection{i->position, i->position - 1};
  } else if (const auto& sel = std::get<Selection>(s); sel.end > 0) {
    select_range(sel.start, sel.end - 1);
  }
}

void FieldCursor::select_right(const FieldValue& value) {
  const std::size_t n = value.length();
  const State s = state(value);
  if (const auto* i = std::get_if<Index>(&s)) {
    if (i->position < n) state_ = Selection{i->position, i->position + 1};
  } else if (const auto& sel = std::get<Selection>(s); sel.end < n) {
    select_range(sel.start, sel.end + 1);
  }
}

void FieldCursor::select_left_by_words(const FieldValue& value) {
  // For a caret, start and end are equal, so its position becomes the anchor.
  select_range(start(value), value.previous_start_of_word(end(value)));
}

void FieldCursor::select_right_by_words(const FieldValue& value) {
  select_range(start(value), value.next_end_of_word(end(value)));
}

// Prints the stored positions, which may lie past the end of the value.
std::ostream& operator<<(std::ostream& os, const FieldCursor& c) {
  if (const auto* i = std::get_if<FieldCursor::Index>(&c.raw())) return os << "Index(" << i->position << ")";
  const auto& s = std::get<FieldCursor::Selection>(c.raw());
  return os << "Selection(" << s.start << ", " << s.end << ")";
}

// ---- FieldEditor ----

bool FieldEditor::remove_selection() {
  const auto sel = cursor_.selection(value_);
  if (!sel) return false;
  // The range in sel is a copy, so moving the cursor doesn't affect what is removed next.
  cursor_.move_to(sel->first);
  value_.remove_many(sel->first, sel->second);
  return true;
}

void FieldEditor::insert(char32_t character) {
  remove_selection();
  const std::size_t p = cursor_.end(value_);
  // The caret goes right after the cluster that holds the new character: one
  // further for a character of its own, none for a mark that joined the
  // cluster before it.
  std::size_t byte = text::encode(character).size();
  // The bytes before the caret must be summed before the insertion splits the text anew. For "e"
  // with the caret at 1, adding the 2-byte mark U+0301 gives 2 + 1 = 3; the result is one 3-byte
  // cluster, so the caret stays at 1.
  for (std::size_t k = 0; k < p; ++k) byte += value_.graphemes()[k].size();
  value_.insert(p, character);
  cursor_.move_to(clusters_before(value_.graphemes(), 0, byte));
}

void FieldEditor::paste(const FieldValue& pasted) {
  // The selection goes first even when the pasted value is empty, so pasting nothing still deletes
  // it.
  remove_selection();
  const std::size_t p = cursor_.end(value_);
  value_.insert_many(p, pasted);
  cursor_.move_to(std::min(p + pasted.length(), value_.length()));
}

// Deletes a whole cluster, so a letter goes together with its combining marks. With a selection,
// only the selection is removed.
void FieldEditor::backspace() {
  if (remove_selection()) return;
  const std::size_t p = cursor_.start(value_);
  if (p == 0) return;
  cursor_.move_to(p - 1);
  value_.remove(p - 1);
}

void FieldEditor::erase() {
  if (remove_selection()) return;
  const std::size_t p = cursor_.end(value_);
  // The caret isn't moved, because the following cluster slides into its position; at the end of
  // the text nothing happens.
  if (p < value_.length()) value_.remove(p);
}

}  // namespace qirt
