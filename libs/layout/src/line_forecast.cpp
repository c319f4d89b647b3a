/*
 * Predicts line ends by adding up character widths seen in lines already laid out. The constructor
 * records the break flags of each character and numbers the distinct looks; `learn` then fills
 * width tables per look, and `line_end` walks from a line start until the content stops fitting,
 * which `line_starts` repeats line after line. A width not yet seen, or seen with two values,
 * gives no forecast instead of a guess. The text and segments are referred to, not copied, so they
 * must outlive the object.
 */
#include "line_forecast.hpp"

#include "engine_units.hpp"

#include "qirt/core/text.hpp"

#include <algorithm>

namespace qirt::engine {

LineForecast::LineForecast(std::string_view text, std::size_t start, std::size_t end,
                           const std::vector<PangoLogAttr>& attrs, const std::vector<Segment>& segments,
                           int line_width)
    : text_(text), start_(start), end_(end), line_width_(line_width), segments_(segments),
      flags_(end - start + 1, 0) {
  auto flags_of = [](const PangoLogAttr& a) {
    return static_cast<std::uint8_t>(char_start | (a.is_char_break ? char_break : 0) |
                                     (a.is_line_break ? line_break : 0) |
                                     (a.break_inserts_hyphen ? inserts_hyphen : 0) |
                                     (a.break_removes_preceding ? removes_preceding : 0) | (a.is_white ? white : 0));
  };
  // `c` counts characters while `at` counts bytes. Bytes inside a character keep 0, without
  // `char_start`, and the paragraph's end gets the last flag entry.
  std::size_t c = 0;
  for (std::size_t at = start; c < attrs.size(); ++c) {
    flags_[at - start] = flags_of(attrs[c]);
    if (at >= end) break;
    text::decode(text, at);
  }
  // Segments of one look share their widths. A text of more looks than
  // this is not one to fit (each has a table).
  constexpr std::size_t most_looks = 64;
  std::vector<Segment> looks;
  style_of_segment_.reserve(segments.size());
  for (Segment look : segments) {
    // Positions are cleared so that the comparison sees only the look.
    look.start = look.end = 0;
    auto found = std::find(looks.begin(), looks.end(), look);
    if (found == looks.end()) {
      // Leaves `hyphens_` empty, which `learn` and `line_end` take to mean that nothing is
      // forecast for this text.
      if (looks.size() == most_looks) return;
      found = looks.insert(looks.end(), std::move(look));
    }
    style_of_segment_.push_back(static_cast<int>(found - looks.begin()));
  }
  // At least one entry, since a text without segments uses style 0.
  hyphens_.assign(std::max<std::size_t>(looks.size(), 1), unknown);
  low_widths_.assign(hyphens_.size() * low_chars, unknown);
}

// Finds the last segment starting at or before `at`, which needs them sorted: with starts 0, 10
// and 20, byte 10 gives index 1. Before the first start it gives 0.
std::size_t LineForecast::segment_index(std::size_t at) const {
  const auto it = std::upper_bound(segments_.begin(), segments_.end(), at,
                                   [](std::size_t a, const Segment& seg) { return a < seg.start; });
  return it == segments_.begin() ? 0 : static_cast<std::size_t>(it - segments_.begin()) - 1;
}

// `segment` only moves forward, so it must not start past the one holding `at`; keeping it between
// calls makes a walk along a line linear.
int LineForecast::style_at(std::size_t at, std::size_t& segment) const {
  if (segments_.empty()) return 0;
  while (segment + 1 < segments_.size() && segments_[segment].end <= at) ++segment;
  return style_of_segment_[segment];
}

int LineForecast::width_of(int style, char32_t c) const {
  if (c < low_chars) return low_widths_[static_cast<std::size_t>(style) * low_chars + c];
  const auto found = widths_.find((std::uint64_t(style) << 32) | c);
  return found == widths_.end() ? unknown : found->second;
}

// A width seen as 480 and again as 480 stays; a later 500 turns it into `varies`, and further
// widths do not bring it back.
void LineForecast::take(int style, char32_t c, int width) {
  int* known = nullptr;
  if (c < low_chars) {
    known = &low_widths_[static_cast<std::size_t>(style) * low_chars + c];
  } else {
    known = &widths_.try_emplace((std::uint64_t(style) << 32) | c, unknown).first->second;
  }
  *known = *known == unknown || *known == width ? width : varies;
}

void LineForecast::learn(const PieceLayout& piece, std::size_t lines, std::size_t from) {
  if (hyphens_.empty()) return;
  struct Cluster {
    std::size_t start = 0;
    int width = 0;
  };
  std::vector<Cluster> clusters;
  for (std::size_t k = 0; k < lines && k < piece.snap.lines.size(); ++k) {
    const LineBox& line = piece.snap.lines[k];
    const std::size_t line_end = from + line.end;
    if (line_end <= from + line.start || line_end > end_) continue;
    int total = 0;
    for (const GlyphRun& run : line.runs) {
      clusters.clear();
      for (const Glyph& glyph : run.glyphs) {
        const int width = to_units(glyph.advance);
        // Neighbouring glyphs of one cluster, such as a letter and its mark, add up to one width.
        if (clusters.empty() || clusters.back().start != from + glyph.cluster) {
          clusters.push_back(Cluster{from + glyph.cluster, 0});
        }
        clusters.back().width += width;
        total += width;
      }
      // Glyphs of right-to-left runs can come in descending text order; sorted, each cluster ends
      // where the next starts.
      std::sort(clusters.begin(), clusters.end(), [](const Cluster& a, const Cluster& b) { return a.start < b.start; });
      for (std::size_t c = 0; c < clusters.size(); ++c) {
        const std::size_t at = clusters[c].start;
        const std::size_t next = c + 1 < clusters.size() ? clusters[c + 1].start : from + run.end;
        // The line's last character may carry a hyphen; a cluster of more
        // than one character tells no character's width.
        if (at < start_ || next >= line_end || text::next_char(text_, at) != next) continue;
        std::size_t after = at, segment = segment_index(at);
        const char32_t ch = text::decode(text_, after);
        take(style_at(at, segment), ch, clusters[c].width);
      }
    }
    // What the line is wider than its characters is the hyphen it ends with.
    if (k + 1 < piece.snap.lines.size() && (flags_at(line_end) & inserts_hyphen)) {
      int sum = 0, style = 0;
      std::size_t at = from + line.start, segment = segment_index(at);
      while (at < line_end) {
        style = style_at(at, segment);
        const int width = width_of(style, text::decode(text_, at));
        // The line's last character was not measured above, so its width must be known from
        // elsewhere before the hyphen can be told.
        if (width < 0) {
          sum = -1;
          break;
        }
        sum += width;
      }
      if (sum >= 0) {
        int& hyphen = hyphens_[static_cast<std::size_t>(style)];
        hyphen = hyphen == unknown || hyphen == total - sum ? total - sum : varies;
      }
    }
  }
}

std::optional<std::size_t> LineForecast::line_end(std::size_t from, std::size_t limit) const {
  if (hyphens_.empty()) return std::nullopt;
  std::size_t segment = segment_index(from);
  int width = 0, before = 0, before_style = 0;
  bool before_white = false;
  std::optional<std::size_t> word, character;
  for (std::size_t at = from;;) {
    if (at >= limit) {  // the rest, if it fits
      if (at > from && width - (before_white ? before : 0) > line_width_) break;
      return limit;
    }
    const std::uint8_t flags = flags_at(at);
    // A start in the middle of a character gives no forecast.
    if (!(flags & char_start)) return std::nullopt;
    if (at > from) {
      // The engine's own estimate: a break that adds a hyphen adds its
      // width, one after a white space takes the space's off.
      int extra = 0;
      if (flags & inserts_hyphen) {
        const int hyphen = hyphens_[static_cast<std::size_t>(before_style)];
        if (hyphen < 0) return std::nullopt;
        extra = hyphen - (flags & removes_preceding ? before : 0);
      } else if (before_white) {
        // With a line width of 1,000, text measuring 1,050 including a final space of 100 counts
        // as 950 and fits.
        extra = -before;
      }
      // Stops at the first character boundary that overflows, leaving the last breaks that fitted
      // in `word` and `character`.
      if (width + extra > line_width_) break;
      if (flags & line_break) word = at;
      if (flags & char_break) character = at;
    }
    const int style = style_at(at, segment);
    std::size_t next = at;
    const char32_t c = text::decode(text_, next);
    // A tab's width depends on where it stands, so no learned width serves for it.
    const int advance = c == '\t' ? unknown : width_of(style, c);
    // Covers both `unknown` and `varies`. Even the character that overflows the line must have a
    // known width.
    if (advance < 0) return std::nullopt;
    width += advance;
    before = advance;
    before_style = style;
    before_white = (flags & white) != 0;
    at = next;
  }
  // Words are kept whole where one fits on the line; else a word is broken
  // between characters.
  if (word) return word;
  // Empty when no break fitted, which also means no forecast.
  return character;
}

// All or nothing: one uncertain line drops the whole list. Line ends 40, 80 and 100 from 0 with
// `limit` 100 give 0, 40 and 80, as `limit` starts no line.
std::optional<std::vector<std::size_t>> LineForecast::line_starts(std::size_t from, std::size_t limit) const {
  std::vector<std::size_t> out{from};
  for (;;) {
    const auto end = line_end(out.back(), limit);
    // Each line must move forward, or the loop would not end; `from` at or past `limit` is turned
    // away here too.
    if (!end || *end <= out.back()) return std::nullopt;
    if (*end >= limit) return out;
    out.push_back(*end);
  }
}

}  // namespace qirt::engine
