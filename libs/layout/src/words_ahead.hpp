#pragma once
// A cold script's Urdu words shaped ahead on the pool: the texts of its
// Urdu blocks cut at spaces into stretches of whole words, about as long as
// each other, which threads that are free take one at a time.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace qirt::engine {

// text[from, to) of the `text`-th text.
struct WordStretch {
  std::size_t text = 0;
  std::size_t from = 0, to = 0;
  bool operator==(const WordStretch&) const = default;
};

// The texts cut into about `count` stretches, none across two texts, in
// order; each ends after the spaces that follow its last word.
std::vector<WordStretch> word_stretches(const std::vector<std::string_view>& texts, std::size_t count);

// The first word of `text` in Arabic script alone, if any.
std::optional<WordStretch> first_arabic_word(std::string_view text);

}  // namespace qirt::engine
