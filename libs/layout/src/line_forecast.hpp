#pragma once
// A cheap forecast of where the engine ends the lines of a long paragraph,
// so that the windows after the one being placed can be laid out ahead from
// the starts they will have even when the lines are not all alike (a word
// without spaces whose lines take a hyphen or not, ordinary prose). It fits
// the text ahead as the engine's own first estimate does, from the widths
// of characters seen in lines already laid out and the paragraph's break
// opportunities. It need not be right: a window laid out from a forecast
// start is used only once the window before it proves that start.

#include "piece_layout.hpp"
#include "text_styles.hpp"

#include <pango/pango.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qirt::engine {

class LineForecast {
 public:
  // Over the paragraph text[start, end) with its log attributes (one per
  // character and one for its end), the text's segments, and lines
  // `line_width` engine units wide.
  LineForecast(std::string_view text, std::size_t start, std::size_t end, const std::vector<PangoLogAttr>& attrs,
               const std::vector<Segment>& segments, int line_width);

  // Takes the widths of the characters of the first `lines` lines of a
  // piece laid out from `from`, and of the hyphens they end with.
  void learn(const PieceLayout& piece, std::size_t lines, std::size_t from);

  // Where the line from `from` (a line start) ends, if the text up to
  // `limit` (where the laid out text ends) is known well enough to say.
  std::optional<std::size_t> line_end(std::size_t from, std::size_t limit) const;

  // The start of each line of the text from `from` up to `limit`.
  std::optional<std::vector<std::size_t>> line_starts(std::size_t from, std::size_t limit) const;

 private:
  enum Flag : std::uint8_t {
    char_start = 1,
    char_break = 2,
    line_break = 4,
    inserts_hyphen = 8,
    removes_preceding = 16,
    white = 32,
  };
  static constexpr int unknown = -1, varies = -2;

  std::size_t segment_index(std::size_t at) const;
  // The look of the text at `at`, walking on from `segment`.
  int style_at(std::size_t at, std::size_t& segment) const;
  int width_of(int style, char32_t c) const;
  void take(int style, char32_t c, int width);
  std::uint8_t flags_at(std::size_t at) const { return flags_[at - start_]; }

  std::string_view text_;
  std::size_t start_ = 0, end_ = 0;
  int line_width_ = 0;
  const std::vector<Segment>& segments_;
  std::vector<std::uint8_t> flags_;          // per byte of the paragraph and its end
  std::vector<int> style_of_segment_;        // a number per distinct look of the text
  // By style and character: the first characters, the Latin and Arabic
  // letters among them, in a table, the others by their number.
  static constexpr char32_t low_chars = 0x800;
  std::vector<int> low_widths_;
  std::unordered_map<std::uint64_t, int> widths_;
  std::vector<int> hyphens_;                 // by style
};

}  // namespace qirt::engine
