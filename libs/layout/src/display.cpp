/*
 * Builds the text a block shows from the text it holds, together with a byte-offset map between
 * the two. Capitals can change lengths and drama pieces hide or add text, so the builders record a
 * (block offset, layout offset) pair per character and one for the end. Both numbers ascend, which
 * the map's binary searches rely on. Layout offsets count the direction mark in front of the text;
 * the text and marks returned here leave it out.
 */
#include "qirt/layout/display.hpp"

#include "qirt/core/text.hpp"

#include <algorithm>
#include <ostream>

namespace qirt {

// Offsets past the end count as the end. Without pairs the two texts differ by the direction mark
// alone.
std::uint64_t OffsetMap::to_layout(std::uint64_t block_offset) const {
  const std::uint64_t offset = std::min(block_offset, text_len);
  if (pairs.empty()) return offset + direction_mark_bytes;
  auto it = std::lower_bound(pairs.begin(), pairs.end(), offset,
                             [](const auto& pair, std::uint64_t o) { return pair.first < o; });
  if (it != pairs.end() && it->first == offset) return it->second;
  // No interpolation: inside a character maps to where the character starts.
  if (it == pairs.begin()) return pairs.front().second;
  return std::prev(it)->second;
}

// An offset inside the direction mark gives 0, and one past the block's own text, as in an added
// suffix, gives text_len.
std::uint64_t OffsetMap::to_block(std::uint64_t layout_offset) const {
  if (pairs.empty()) {
    const std::uint64_t o = layout_offset > direction_mark_bytes ? layout_offset - direction_mark_bytes : 0;
    return std::min(text_len, o);
  }
  // Among pairs that share a layout offset the last (greatest block offset) wins.
  auto it = std::upper_bound(pairs.begin(), pairs.end(), layout_offset,
                             [](std::uint64_t o, const auto& pair) { return o < pair.second; });
  if (it == pairs.begin()) return 0;
  return std::prev(it)->first;
}

std::ostream& operator<<(std::ostream& out, const OffsetMap& map) {
  out << "OffsetMap { pairs: [";
  for (std::size_t k = 0; k < map.pairs.size(); ++k) {
    out << (k ? ", " : "") << "(" << map.pairs[k].first << ", " << map.pairs[k].second << ")";
  }
  return out << "], text_len: " << map.text_len << " }";
}

}  // namespace qirt

namespace qirt::display {

namespace {

// Marks carried into the display text through the map, one for one.
std::vector<Mark> moved_marks(const std::vector<Mark>& marks, const OffsetMap& map) {
  std::vector<Mark> out;
  out.reserve(marks.size());
  for (const Mark& m : marks) {
    Mark moved = m;
    if (map.pairs.empty()) {
      moved.start = static_cast<std::size_t>(std::min<std::uint64_t>(m.start, map.text_len));
      moved.end = static_cast<std::size_t>(std::min<std::uint64_t>(m.end, map.text_len));
    } else {
      // Each stored pair already includes the direction mark, so taking it off again cannot go
      // below zero.
      moved.start = static_cast<std::size_t>(map.to_layout(m.start) - direction_mark_bytes);
      moved.end = static_cast<std::size_t>(map.to_layout(m.end) - direction_mark_bytes);
    }
    out.push_back(moved);
  }
  return out;
}

}  // namespace

DisplayText display_text(std::string_view text, const std::vector<Mark>& marks, bool upper,
                         const std::optional<std::string>& suffix) {
  DisplayText out;
  out.map.text_len = text.size();
  out.text.reserve(text.size() + (suffix ? suffix->size() + 1 : 0));
  if (!upper) {
    out.text.assign(text);
  } else {
    bool same_lengths = true;
    out.map.pairs.reserve(text.size() + 1);
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t start = at;
      text::decode(text, at);
      out.map.pairs.emplace_back(start, out.text.size() + direction_mark_bytes);
      const std::string_view original = text.substr(start, at - start);
      const std::string mapped = text::to_upper(original);
      // Equal byte counts are not enough to drop the pairs: if a two-byte character became two
      // one-byte capitals, a caret between those would map into the middle of the original
      // character.
      if (mapped.size() != original.size() || text::char_count(mapped) != 1) same_lengths = false;
      out.text += mapped;
    }
    out.map.pairs.emplace_back(text.size(), out.text.size() + direction_mark_bytes);
    if (same_lengths) out.map.pairs.clear();
  }
  // Done before the suffix is added: a mark that reaches the end of the block text stops there and
  // does not cover the suffix.
  out.marks = moved_marks(marks, out.map);
  if (suffix) {
    out.text += ' ';
    out.text += *suffix;
  }
  return out;
}

DisplayText drama_display_text(std::string_view text, const std::vector<Mark>& marks,
                               const std::vector<DramaPiece>& pieces) {
  DisplayText out;
  out.map.text_len = text.size();
  out.text.reserve(text.size() + 32);
  out.map.pairs.reserve(text.size() + 1);
  // Hidden characters all take the current display position, so a mark or caret among them lands
  // where the next output begins.
  auto hide = [&](std::size_t from, std::size_t to) {
    for (std::size_t at = from; at < to; at = text::next_char(text, at)) {
      out.map.pairs.emplace_back(at, out.text.size() + direction_mark_bytes);
    }
  };
  std::size_t consumed = 0;
  // Where the shown block text ends in the display: the hidden tail and the
  // end of the block text sit there, before any literal that follows, so a
  // click just after the last shown character maps to the end of the text.
  std::optional<std::size_t> shown_end;
  for (const DramaPiece& piece : pieces) {
    if (const auto* literal = std::get_if<DramaPiece::Literal>(&piece.value)) {
      out.text += literal->text;
      continue;
    }
    const auto& range = std::get<DramaPiece::Text>(piece.value);
    // A piece that reaches back over text already passed starts at `consumed`, so no byte is shown
    // twice and the pairs stay in order. With 6 bytes consumed, a range of 4 to 8 shows 6 to 8.
    const std::size_t s = text::floor_boundary(text, std::min(text.size(), std::max(range.start, consumed)));
    const std::size_t e = std::max(s, text::floor_boundary(text, std::min(text.size(), range.end)));
    hide(consumed, s);
    for (std::size_t at = s; at < e;) {
      const std::size_t next = text::next_char(text, at);
      out.map.pairs.emplace_back(at, out.text.size() + direction_mark_bytes);
      out.text.append(text.substr(at, next - at));
      at = next;
    }
    consumed = std::max(consumed, e);
    shown_end = out.text.size();
  }
  // For six one-byte characters and one piece showing 2 to 4, offsets 4, 5 and 6 all map to 2 plus
  // the direction mark, and the way back from there gives 6. If no piece shows block text, the
  // whole block maps to the end of the literals.
  const std::size_t end = shown_end.value_or(out.text.size()) + direction_mark_bytes;
  for (std::size_t at = consumed; at < text.size(); at = text::next_char(text, at)) {
    out.map.pairs.emplace_back(at, end);
  }
  out.map.pairs.emplace_back(text.size(), end);
  out.marks = moved_marks(marks, out.map);
  return out;
}

}  // namespace qirt::display
