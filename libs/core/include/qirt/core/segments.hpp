#pragma once
// Unicode text segmentation over UTF-8: extended grapheme clusters and the
// UAX #29 word segments, as ICU finds them. Offsets are byte offsets.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qirt::text {

// Every grapheme boundary of `s` in order, 0 and s.size() included ({0} for "").
std::vector<std::size_t> grapheme_boundaries(std::string_view s);
// The extended grapheme clusters of `s`, in order.
std::vector<std::string> graphemes(std::string_view s);
std::size_t grapheme_count(std::string_view s);

// The pieces between consecutive word boundaries: words, runs of spaces and
// single punctuation marks, in order; joined they give `s` again.
std::vector<std::string_view> word_segments(std::string_view s);

}  // namespace qirt::text
