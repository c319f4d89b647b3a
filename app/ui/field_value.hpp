#pragma once
// The editing model under the text field: the value as a list of extended
// grapheme clusters, a caret or selection over cluster indices, and the edits
// that combine the two. Indices may exceed the value's length (the owner may
// have shortened the text); every operation works on the clamped view.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qirt {

class FieldValue {
 public:
  FieldValue() = default;
  // Splits `text` into extended grapheme clusters.
  explicit FieldValue(std::string_view text);

  std::size_t length() const { return graphemes_.size(); }
  bool is_empty() const { return graphemes_.empty(); }
  const std::vector<std::string>& graphemes() const { return graphemes_; }
  std::string to_text() const;

  // The clusters from min(start, n) up to min(end, n).
  FieldValue select(std::size_t start, std::size_t end) const;
  // The same number of clusters, each the bullet U+2022.
  FieldValue secure() const;
  // Inserts one character at `index` and splits the whole text again, so a
  // combining mark joins the cluster before it.
  void insert(std::size_t index, char32_t character);
  // Inserts the other value's clusters as they are (no new split).
  void insert_many(std::size_t index, const FieldValue& other);
  void remove(std::size_t index);
  void remove_many(std::size_t start, std::size_t end);

  // Word motion by the Unicode word-boundary rules; spaces are not words,
  // punctuation is.
  std::size_t previous_start_of_word(std::size_t index) const;
  std::size_t next_end_of_word(std::size_t index) const;

  bool operator==(const FieldValue&) const = default;

 private:
  std::vector<std::string> graphemes_;
};

std::ostream& operator<<(std::ostream& os, const FieldValue& v);

class FieldCursor {
 public:
  struct Index {
    std::size_t position = 0;
    bool operator==(const Index&) const = default;
  };
  struct Selection {
    std::size_t start = 0, end = 0;  // the anchor and the moving end
    bool operator==(const Selection&) const = default;
  };
  using State = std::variant<Index, Selection>;

  FieldCursor() = default;
  explicit FieldCursor(State state) : state_(state) {}
  static FieldCursor at(std::size_t position) { return FieldCursor(Index{position}); }
  static FieldCursor selecting(std::size_t start, std::size_t end) { return FieldCursor(Selection{start, end}); }

  const State& raw() const { return state_; }
  // Clamped to `value`: a selection whose ends meet reads as a caret.
  State state(const FieldValue& value) const;
  std::size_t start(const FieldValue& value) const;  // caret, or the anchor
  std::size_t end(const FieldValue& value) const;    // caret, or the moving end
  // (smaller, larger) when the clamped ends differ.
  std::optional<std::pair<std::size_t, std::size_t>> selection(const FieldValue& value) const;

  void move_to(std::size_t position) { state_ = Index{position}; }
  void select_range(std::size_t start, std::size_t end);
  void select_all(const FieldValue& value) { select_range(0, value.length()); }
  void move_left(const FieldValue& value);
  void move_right(const FieldValue& value);
  void move_left_by_words(const FieldValue& value);
  void move_right_by_words(const FieldValue& value);
  void select_left(const FieldValue& value);
  void select_right(const FieldValue& value);
  void select_left_by_words(const FieldValue& value);
  void select_right_by_words(const FieldValue& value);

  bool operator==(const FieldCursor&) const = default;

 private:
  State state_ = Index{0};
};

std::ostream& operator<<(std::ostream& os, const FieldCursor& c);

// One edit of a value at a cursor, both borrowed for the edit.
class FieldEditor {
 public:
  FieldEditor(FieldValue& value, FieldCursor& cursor) : value_(value), cursor_(cursor) {}
  void insert(char32_t character);
  void paste(const FieldValue& pasted);
  void backspace();
  void erase();  // the Delete key
  std::string contents() const { return value_.to_text(); }

 private:
  // Removes the selection, leaving the caret at its smaller end; false without one.
  bool remove_selection();
  FieldValue& value_;
  FieldCursor& cursor_;
};

}  // namespace qirt
