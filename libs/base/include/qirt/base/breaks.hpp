#pragma once
// Grapheme and word boundaries of UTF-8 text from ICU, offsets in bytes: the
// one break iterator of the project, shared by the editor and the toolkit.

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace qirt::text {

class Breaks {
 public:
  enum class Unit : std::uint8_t { Grapheme, Word };

  // `text` must outlive the iterator.
  Breaks(Unit unit, std::string_view text) : unit_(unit) {
    UErrorCode status = U_ZERO_ERROR;
    text_ = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    iter_ = std::exchange(spare(unit), nullptr);
    if (!iter_) iter_ = ubrk_open(unit == Unit::Grapheme ? UBRK_CHARACTER : UBRK_WORD, "", nullptr, 0, &status);
    if (iter_) ubrk_setUText(iter_, text_, &status);  // starts afresh on the new text
    ok_ = U_SUCCESS(status) && iter_;
  }
  ~Breaks() {
    if (iter_ && !spare(unit_)) spare(unit_) = iter_;
    else if (iter_) ubrk_close(iter_);
    if (text_) utext_close(text_);
  }
  Breaks(const Breaks&) = delete;
  Breaks& operator=(const Breaks&) = delete;

  // False when ICU could not make the iterator: callers fall back to characters.
  bool ok() const { return ok_; }
  // The first boundary after `at`; none past the last one.
  std::optional<std::size_t> after(std::size_t at) { return offset(ok_ ? ubrk_following(iter_, index(at)) : UBRK_DONE); }
  // The last boundary before `at`; none before the first one.
  std::optional<std::size_t> before(std::size_t at) { return offset(ok_ ? ubrk_preceding(iter_, index(at)) : UBRK_DONE); }
  // Whether the piece that ends at the boundary found last is a word (letters,
  // numbers, kana or ideographs) rather than spaces or punctuation.
  bool ends_word() const { return ok_ && ubrk_getRuleStatus(iter_) >= UBRK_WORD_NONE_LIMIT; }

 private:
  static std::int32_t index(std::size_t at) { return static_cast<std::int32_t>(at); }
  static std::optional<std::size_t> offset(std::int32_t p) {
    if (p == UBRK_DONE) return std::nullopt;
    return static_cast<std::size_t>(p);
  }
  // One iterator per unit and thread is kept between uses: opening one
  // builds ICU's rules afresh, which costs more than most texts' breaks.
  static UBreakIterator*& spare(Unit unit) {
    struct Spares {
      UBreakIterator* iterators[2] = {nullptr, nullptr};
      ~Spares() {
        for (UBreakIterator* it : iterators)
          if (it) ubrk_close(it);
      }
    };
    thread_local Spares spares;
    return spares.iterators[unit == Unit::Grapheme ? 0 : 1];
  }

  Unit unit_;
  UText* text_ = nullptr;
  UBreakIterator* iter_ = nullptr;
  bool ok_ = false;
};

}  // namespace qirt::text
