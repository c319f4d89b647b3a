#pragma once
// Bold, italic and underline runs kept beside a text as a list of marks, and
// kept right while the text changes. Every operation returns a new list.
//
// A mark list may be unsorted and overlapping; marks covering the same byte add
// their styles. The normal form (what `set_style` returns) has one style per
// mark, maximal runs per style, sorted by start, end, then bold, italic,
// underline. Pieces are returned as marks: a range and the styles it carries.

#include <cstddef>
#include <utility>
#include <vector>

#include "qirt/core/model.hpp"

namespace qirt::emphasis {

// After inserting `length` bytes at `position`: a run that ends at or spans the
// position grows over the inserted bytes, one that starts there moves right, an
// empty run at the position grows to cover them. Same count and order.
std::vector<Mark> shift_for_insert(const std::vector<Mark>& marks, std::size_t position,
                                   std::size_t length);
// After deleting [start, end). Marks that become empty are dropped.
std::vector<Mark> shift_for_delete(const std::vector<Mark>& marks, std::size_t start,
                                   std::size_t end);
// The list cut at `position`: the part before, and the part after rebased to 0.
std::pair<std::vector<Mark>, std::vector<Mark>> split_marks(const std::vector<Mark>& marks,
                                                            std::size_t position);
// `first` followed by `second` moved right by `offset` (the first text's length).
std::vector<Mark> append_marks(const std::vector<Mark>& first, std::size_t offset,
                               const std::vector<Mark>& second);
// Marks that overlap [start, end), cut to it and rebased to `start`.
std::vector<Mark> clip_marks(const std::vector<Mark>& marks, std::size_t start, std::size_t end);

// [0, text_length) cut at every mark end and at the range's ends; each piece
// carries the styles of the marks covering it. Unstyled pieces included.
std::vector<Mark> segments(std::size_t text_length, const std::vector<Mark>& marks,
                           std::size_t range_start, std::size_t range_end);
// [0, text_length) as runs, neighbouring runs of equal style merged.
std::vector<Mark> styled_runs(std::size_t text_length, const std::vector<Mark>& marks);

// Every byte of [start, end) carries every style set in `style`; false for an
// empty range.
bool range_has_style(const std::vector<Mark>& marks, std::size_t text_length, std::size_t start,
                     std::size_t end, Emphasis style);
// The styles set in `style` switched on or off over [start, end); the result
// is in normal form and within the text.
std::vector<Mark> set_style(const std::vector<Mark>& marks, std::size_t text_length,
                            std::size_t start, std::size_t end, Emphasis style, bool on);

}  // namespace qirt::emphasis
