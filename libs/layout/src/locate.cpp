/*
 * Turns points on a page into text offsets and offsets back into caret boxes, highlight rectangles
 * and page lengths, reading only a finished layout. The code in qirt::cursor works on one
 * ShapedText, in its own coordinates and layout offsets. That in qirt::locate finds the display
 * item that draws a line, adds the item's place on its page, and passes offsets through the
 * OffsetMap of the block or title field on the way in and out. The page lengths in qirt::typeset
 * rest on those placed lines and carets. Nothing is kept between calls, so they may come in any
 * order.
 */
#include "qirt/layout/locate.hpp"

#include "qirt/core/text.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_set>

namespace qirt {

// Prints the word alone; the LayoutCursor printer below relies on it.
std::ostream& operator<<(std::ostream& out, Affinity a) {
  return out << (a == Affinity::Downstream ? "Downstream" : "Upstream");
}
std::ostream& operator<<(std::ostream& out, const LineRef& l) {
  return out << "LineRef{page " << l.page << ", block " << l.block << ", line " << l.line << ", x "
             << l.x << ", y " << l.y << ", " << l.top << ".." << l.bottom << "}";
}
std::ostream& operator<<(std::ostream& out, const CaretRect& c) {
  return out << "CaretRect{page " << c.page << ", x " << c.x << ", " << c.top << ".." << c.bottom
             << "}";
}
std::ostream& operator<<(std::ostream& out, const HighlightRect& h) {
  return out << "HighlightRect{page " << h.page << ", " << h.x0 << "," << h.y0 << " - " << h.x1
             << "," << h.y1 << "}";
}
std::ostream& operator<<(std::ostream& out, const LayoutCursor& c) {
  return out << "LayoutCursor{" << c.index << ", " << c.affinity << "}";
}
std::ostream& operator<<(std::ostream& out, const BlockRange& r) {
  return out << "(" << r.block << ", " << r.start << ".." << r.end << ")";
}

}  // namespace qirt

namespace qirt::cursor {
namespace {

// One cluster of glyphs on a line, in visual order: its bytes and its
// horizontal extent in layout coordinates.
struct Cluster {
  // The byte range is half-open: end is the start of the next cluster of the run, or the run's
  // end.
  std::size_t start = 0, end = 0;
  double x0 = 0, x1 = 0;
  // Taken from the run's embedding level, odd meaning right to left; the first byte then stands at
  // x1 and later ones towards x0.
  bool rtl = false;
};

// A place the caret can step to. The offset at a soft wrap has two: upstream at the end of one
// line and downstream at the start of the next.
struct LineStop {
  std::size_t index = 0;
  Affinity affinity = Affinity::Downstream;
  double x = 0;
};

// What the cursor operations need of one layout's lines, read straight from
// the caret stops and character bounds the engine recorded.
struct LineGeometry {
  // Borrowed, not copied: the layout must outlive the geometry.
  const ShapedText& text;

  std::size_t line_count() const { return text.line_count(); }
  const LineBox& line(std::size_t k) const { return text.line(k); }
  // Also true for a k past the last line, which keeps wraps from reading a line that is not there.
  bool last(std::size_t k) const { return k + 1 >= line_count(); }
  // The line ends where the next one starts: a soft wrap.
  bool wraps(std::size_t k) const { return !last(k) && line(k + 1).start == line(k).end; }

  // The edge where the paragraph's direction starts: with x 10 and advance 200 it is 10 left to
  // right and 210 right to left.
  double line_edge_x(std::size_t k) const {
    const LineBox& l = line(k);
    return text.rtl ? l.x + l.advance : l.x;
  }

  // Where the caret of offset i stands on line k, as the engine draws it:
  // downstream is the strong caret (the side of text in the paragraph's
  // direction, where typing in that direction inserts), upstream the weak
  // one; they differ only where the direction changes, so every offset has
  // a place of its own. The end of a wrapped line stands after its last
  // character, past a space that hangs there by the space's own advance.
  double caret_x(std::size_t k, std::size_t i, Affinity affinity) const {
    const LineBox& l = line(k);
    // Tested before the stops, so the end of a wrapped line gets wrap_x whatever the affinity.
    if (i == l.end && wraps(k)) return l.wrap_x;
    const CaretStop* best = nullptr;
    // An exact match returns at once. Otherwise the stop with the greatest offset below i wins,
    // found without assuming that the stops are in text order: with stops at 4 and 7, offset 5
    // stands at 4.
    for (const CaretStop& stop : l.carets) {
      if (stop.index == i) return affinity == Affinity::Downstream ? stop.strong_x : stop.weak_x;
      if (stop.index < i && (!best || stop.index > best->index)) best = &stop;
    }
    // Inside a character that is no caret position: where it starts.
    return best ? best->strong_x : line_edge_x(k);
  }

  // The caret stops of a line, ordered left to right: every caret position
  // of the line once (the direction mark's own left out), and the end of a
  // wrapped line upstream.
  std::vector<LineStop> stops(std::size_t k) const {
    const LineBox& l = line(k);
    std::vector<LineStop> out;
    // On the first line a stop before direction_mark_bytes is dropped; on a later line such a stop
    // stays if it is not before the line's start.
    for (const CaretStop& stop : l.carets)
      if (stop.index >= direction_mark_bytes || (k > 0 && stop.index >= l.start))
        out.push_back({stop.index, Affinity::Downstream, stop.strong_x});
    // The only upstream stop a line can have.
    if (wraps(k)) out.push_back({l.end, Affinity::Upstream, l.wrap_x});
    // A line without a usable stop still gets one, so the result is never empty: cross_line takes
    // its front or back and from_point indexes it, both without a check.
    if (out.empty())
      out.push_back({std::max(l.start, std::min(direction_mark_bytes, text.text.size())),
                     Affinity::Downstream, line_edge_x(k)});
    // Stops at the same x are ordered by offset in the paragraph's direction, so that stepping
    // through them still goes through the text one way: offsets 3 and 4 at one x come as 3, 4 left
    // to right and as 4, 3 right to left.
    std::stable_sort(out.begin(), out.end(), [&](const LineStop& a, const LineStop& b) {
      if (a.x != b.x) return a.x < b.x;
      return text.rtl ? a.index > b.index : a.index < b.index;
    });
    return out;
  }

  // A binary search, so chars must be sorted by index. Null when no character starts exactly at i,
  // as for an offset inside a multi-byte character.
  const CharBounds* bounds_at(std::size_t i) const {
    const auto& chars = text.layout.chars;
    auto it = std::lower_bound(chars.begin(), chars.end(), i,
                               [](const CharBounds& c, std::size_t v) { return c.index < v; });
    return it != chars.end() && it->index == i ? &*it : nullptr;
  }
  bool word_start(std::size_t i) const {
    const CharBounds* b = bounds_at(i);
    return b && b->word_start;
  }
};

// The lines and, built per call, every cluster's extent and every caret
// position: layouts are a paragraph each, so this is cheap next to shaping,
// yet a caret's place needs only the lines.
struct Geometry : LineGeometry {
  // Sorted and without duplicates over all lines: graphemes_between counts by binary search, and
  // an offset that is a stop on two lines would otherwise count twice.
  std::vector<std::size_t> graphemes;          // every caret position, in text order
  std::vector<std::vector<Cluster>> clusters;  // per line

  explicit Geometry(const ShapedText& t) : LineGeometry{t} {
    for (const LineBox& line : t.layout.lines) {
      clusters.push_back(line_clusters(line));
      for (const CaretStop& stop : line.carets) graphemes.push_back(stop.index);
    }
    std::sort(graphemes.begin(), graphemes.end());
    graphemes.erase(std::unique(graphemes.begin(), graphemes.end()), graphemes.end());
  }

  static std::vector<Cluster> line_clusters(const LineBox& line) {
    std::vector<Cluster> out;
    // The glyphs come in visual order, so in a right-to-left run the next glyph has the lower
    // offset and cannot tell where a cluster ends. The sorted starts can: clusters 6, 3, 0 in a
    // run ending at 9 give 6..9, 3..6 and 0..3.
    for (const GlyphRun& run : line.runs) {
      std::vector<std::size_t> starts;
      for (const Glyph& g : run.glyphs) starts.push_back(g.cluster);
      std::sort(starts.begin(), starts.end());
      starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
      const bool rtl = run.bidi_level % 2 == 1;
      double pen = run.x;
      for (std::size_t g = 0; g < run.glyphs.size(); ++g) {
        const Glyph& glyph = run.glyphs[g];
        // Glyphs that share a cluster value, such as a letter and its mark, widen one cluster. The
        // first glyph of a run opens a new one, so clusters do not join across runs and glyphs[g -
        // 1] is not read at zero.
        if (out.empty() || g == 0 || run.glyphs[g - 1].cluster != glyph.cluster) {
          const auto next = std::upper_bound(starts.begin(), starts.end(), glyph.cluster);
          // The greatest cluster of the run has no start after it and reaches to the run's end;
          // max keeps its end from falling before its start.
          const std::size_t end = next == starts.end() ? std::max(run.end, glyph.cluster) : *next;
          out.push_back({glyph.cluster, end, pen, pen, rtl});
        }
        // Moved on only after a cluster is opened, so x0 is the pen before its first glyph and x1
        // the pen after its last.
        pen += glyph.advance;
        out.back().x1 = pen;
      }
    }
    return out;
  }

  // Caret positions between two offsets.
  std::size_t graphemes_between(std::size_t a, std::size_t b) const {
    // Counts positions from a up to but not including b. a must not be greater than b: the
    // difference is unsigned and would wrap to a huge number.
    const auto lo = std::lower_bound(graphemes.begin(), graphemes.end(), a);
    const auto hi = std::lower_bound(graphemes.begin(), graphemes.end(), b);
    return std::size_t(hi - lo);
  }

  // x of offset i inside cluster c: how far through the cluster's caret
  // positions it lies, from the cluster's leading edge.
  double x_in(const Cluster& c, std::size_t i) const {
    // At least 1, for a cluster that holds no caret position. A ligature of bytes 4..6 with
    // positions 4 and 5, drawn from 10 to 22, puts offset 5 at 10 + 12 * 1/2 = 16 and offset 6 at
    // 22; right to left, offset 4 is at 22 and offset 6 at 10. i must not be before the cluster's
    // start.
    const std::size_t total = std::max<std::size_t>(1, graphemes_between(c.start, c.end));
    const double part = double(graphemes_between(c.start, std::min(i, c.end))) / double(total);
    const double w = c.x1 - c.x0;
    return c.rtl ? c.x1 - w * part : c.x0 + w * part;
  }
};

// The line that shows an offset with an affinity.
std::optional<std::size_t> line_for(const ShapedText& text, LayoutCursor c) {
  const std::size_t n = text.line_count();
  if (n == 0) return std::nullopt;
  const std::size_t i = c.index;
  if (c.affinity == Affinity::Upstream) {
    for (std::size_t k = 0; k < n; ++k)
      if (text.line(k).start < i && i <= text.line(k).end) return k;
  }
  for (std::size_t k = 0; k < n; ++k)
    if (text.line(k).start <= i && i < text.line(k).end) return k;
  // Catches what a half-open range cannot hold: the end of a line with no line starting there, and
  // an empty line. It goes from the last line back, so the later of two matches wins.
  for (std::size_t k = n; k-- > 0;)
    if (text.line(k).end == i || text.line(k).start == i) return k;
  // In a gap between lines (a line break) or outside: the line before it.
  for (std::size_t k = n; k-- > 0;)
    if (text.line(k).start <= i) return k;
  // The offset is before the first line's start.
  return 0;
}

// The stop of a line nearest to where the cursor stands.
std::size_t stop_of(const LineGeometry& g, std::size_t k, const std::vector<LineStop>& stops,
                    LayoutCursor c) {
  // An exact match first, as a wrapped line may hold an upstream stop beside the others. Then the
  // offset alone, since an upstream cursor in mid-line has only a downstream stop there.
  for (std::size_t s = 0; s < stops.size(); ++s)
    if (stops[s].index == c.index && stops[s].affinity == c.affinity) return s;
  for (std::size_t s = 0; s < stops.size(); ++s)
    if (stops[s].index == c.index) return s;
  // The offset is no stop of this line, for instance inside a character: the stop nearest to its
  // caret is taken, the leftmost of equals.
  const double x = g.caret_x(k, c.index, c.affinity);
  std::size_t best = 0;
  for (std::size_t s = 1; s < stops.size(); ++s)
    if (std::abs(stops[s].x - x) < std::abs(stops[best].x - x)) best = s;
  return best;
}

LayoutCursor as_cursor(const LineStop& s) { return {s.index, s.affinity}; }

// Crossing a line's edge: forward in the paragraph's direction enters the
// next line at its start edge, backward the previous line at its end edge.
LayoutCursor cross_line(const LineGeometry& g, std::size_t k, bool right, LayoutCursor from) {
  // Rightwards is forward in a left-to-right paragraph and backward in a right-to-left one.
  const bool forward = right != g.text.rtl;
  // At the first or last line of the text there is nowhere to go, and the cursor comes back
  // unchanged, affinity included.
  if (forward ? g.last(k) : k == 0) return from;
  const std::size_t next = forward ? k + 1 : k - 1;
  const auto stops = g.stops(next);
  // Stops are ordered left to right, so a move to the right enters at the leftmost one in either
  // direction of text, and a move to the left at the rightmost.
  return as_cursor(right ? stops.front() : stops.back());
}

}  // namespace

std::optional<std::size_t> line_of(const ShapedText& text, LayoutCursor cursor) {
  return line_for(text, cursor);
}

Box caret_box(const ShapedText& text, LayoutCursor cursor, double width) {
  const auto k = line_for(text, cursor);
  // Without lines the box has no height and stands at the layout's origin.
  if (!k) return {0, 0, width, 0};
  const double x = LineGeometry{text}.caret_x(*k, cursor.index, cursor.affinity);
  return {x, text.line(*k).top, x + width, text.line(*k).bottom};
}

namespace {

// The line whose extent holds y, the nearest one otherwise (the first of
// equals); the layout has lines.
std::size_t line_at_y(const ShapedText& text, double y) {
  std::size_t k = 0;
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t j = 0; j < text.line_count(); ++j) {
    const LineBox& l = text.line(j);
    const double d = y < l.top ? l.top - y : (y > l.bottom ? y - l.bottom : 0);
    if (d < best) best = d, k = j;
  }
  return k;
}

// The character drawn under x on line k (its first byte), if any.
std::optional<std::size_t> char_under(const Geometry& g, std::size_t k, double x) {
  for (const Cluster& c : g.clusters[k]) {
    // The left edge belongs to the cluster and the right one does not, so a point between two
    // neighbours falls in just one, and a cluster without width is never under the point.
    if (!(std::min(c.x0, c.x1) <= x && x < std::max(c.x0, c.x1))) continue;
    // A cluster of several characters (a ligature) shares its width out.
    const auto first = std::lower_bound(g.graphemes.begin(), g.graphemes.end(), c.start);
    // Each caret position owns the stretch up to the next one: in a two-letter ligature from 10 to
    // 22, x 18 lies in 16..22 and gives the second letter, or the first when it runs right to
    // left.
    for (auto it = first; it != g.graphemes.end() && *it < c.end; ++it) {
      const std::size_t next = std::next(it) != g.graphemes.end() ? std::min(*std::next(it), c.end) : c.end;
      const double a = g.x_in(c, *it), b = g.x_in(c, next);
      if (std::min(a, b) <= x && x < std::max(a, b)) return *it;
    }
    // The point is in the cluster but in no position's stretch, as when the cluster holds no caret
    // position.
    return c.start;
  }
  return std::nullopt;
}

}  // namespace

LayoutCursor from_point(const ShapedText& text, double x, double y) {
  const std::size_t n = text.line_count();
  // An empty layout gives the place just after the direction mark, or the text's end if the text
  // is shorter than that.
  if (n == 0) return {std::min(direction_mark_bytes, text.text.size()), Affinity::Downstream};
  const std::size_t k = line_at_y(text, y);
  const LineGeometry g{text};
  // A copy to strike the wrapped end from. At least one stop stays, because the end goes only when
  // there are others, and stops[pick] needs one.
  auto stops = g.stops(k);
  // The end of a wrapped line is also the next line's start; a click beside
  // the line keeps the caret on it instead.
  if (stops.size() > 1)
    std::erase_if(stops, [](const LineStop& s) { return s.affinity == Affinity::Upstream; });
  // The smaller distance wins and the leftmost of equals stays: between stops at 10 and 20, x 15
  // picks 10.
  std::size_t pick = 0;
  for (std::size_t s = 1; s < stops.size(); ++s)
    if (std::abs(stops[s].x - x) < std::abs(stops[pick].x - x)) pick = s;
  return {stops[pick].index, Affinity::Downstream};
}

std::pair<std::size_t, std::size_t> word_at_point(const ShapedText& text, double x, double y) {
  const std::size_t size = text.text.size();
  // The lowest offset a word may start at, which keeps the direction mark out of the range.
  const std::size_t floor = std::min(direction_mark_bytes, size);
  // The word of the character under the point; beside the text, the word at
  // the nearest caret position.
  std::optional<std::size_t> under;
  if (text.line_count() > 0) under = char_under(Geometry(text), line_at_y(text, y), x);
  // A character before the floor counts as none, so a point over the direction mark also goes to
  // the nearest caret position.
  const std::size_t i = under && *under >= floor ? *under : from_point(text, x, y).index;
  // Word edges from the engine's analysis: a word, or the gap between two.
  std::vector<std::size_t> edges{floor, size};
  // Starts and ends both count, so the space between two words is a range of its own: "go  home"
  // with floor 0 has edges 0, 2, 4 and 8, and offset 3 gives 2..4.
  for (const CharBounds& c : text.layout.chars)
    if ((c.word_start || c.word_end) && c.index >= floor && c.index <= size) edges.push_back(c.index);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::size_t at = std::min(i, size);
  // No edge lies beyond the text's end, so from there the search starts one character back, unless
  // the text holds nothing after the floor.
  if (at == size && at > floor) at = text::prev_char(text.text, at);  // the last word at the end
  // The first edge past the offset ends the range and the one before starts it: with edges 2, 4
  // and 8, offset 4 gives 4..8.
  const auto hi = std::upper_bound(edges.begin(), edges.end(), at);
  const std::size_t end = hi == edges.end() ? size : *hi;
  const std::size_t start = hi == edges.begin() ? floor : *std::prev(hi);
  return {start, std::max(end, start)};
}

std::vector<LineBoxRef> selection_boxes(const ShapedText& text, std::size_t start,
                                        std::size_t end) {
  std::vector<LineBoxRef> out;
  if (start >= end) return out;
  const Geometry g(text);
  for (std::size_t k = 0; k < g.line_count(); ++k) {
    const LineBox& l = g.line(k);
    // The selection cut to this line; bytes between two lines, such as a line break, are on
    // neither and get no box.
    const std::size_t a = std::max(start, l.start), b = std::min(end, l.end);
    if (a >= b) continue;
    std::optional<Box> open;
    // The clusters go by in visual order, so one range of bytes in mixed directions can give
    // several separate boxes on a line.
    for (const Cluster& c : g.clusters[k]) {
      const std::size_t s = std::max(a, c.start), e = std::min(b, c.end);
      if (s >= e) continue;
      double x0 = g.x_in(c, s), x1 = g.x_in(c, e);
      // In a right-to-left cluster the earlier offset is the one further right.
      if (x0 > x1) std::swap(x0, x1);
      // A cluster touching the open box, within a hundredth for rounding, extends it: 10..20 and
      // 20..35 become 10..35. A wider gap closes the box and opens another.
      if (open && std::abs(open->x1 - x0) < 0.01) {
        open->x1 = std::max(open->x1, x1);
      } else {
        if (open) out.push_back({*open, k});
        open = Box{x0, l.top, x1, l.bottom};
      }
    }
    if (open) out.push_back({*open, k});
  }
  return out;
}

LayoutCursor move_visually(const ShapedText& text, LayoutCursor cursor, bool right) {
  const auto k = line_for(text, cursor);
  if (!k) return cursor;
  const LineGeometry g{text};
  const auto stops = g.stops(*k);
  const std::size_t at = stop_of(g, *k, stops, cursor);
  // Past the line's outermost stop the move goes to the neighbouring line. From the wrapped end at
  // offset 10, going right in left-to-right text, that is offset 10 again but downstream, at the
  // start of the next line.
  if (right ? at + 1 < stops.size() : at > 0) return as_cursor(stops[right ? at + 1 : at - 1]);
  return cross_line(g, *k, right, cursor);
}

LayoutCursor move_word_visually(const ShapedText& text, LayoutCursor cursor, bool right) {
  const auto k = line_for(text, cursor);
  if (!k) return cursor;
  const LineGeometry g{text};
  const auto stops = g.stops(*k);
  const std::size_t at = stop_of(g, *k, stops, cursor);
  // The search ends at the first word start or at the line's edge, whichever comes first. A jump
  // therefore does not skip over the edge, and only one that starts there crosses to the next
  // line.
  if (right) {
    for (std::size_t s = at + 1; s < stops.size(); ++s)
      if (s + 1 == stops.size() || g.word_start(stops[s].index)) return as_cursor(stops[s]);
  } else {
    // The decrement in the test makes the first stop tried at - 1 and ends the loop after 0
    // without wrapping below it.
    for (std::size_t s = at; s-- > 0;)
      if (s == 0 || g.word_start(stops[s].index)) return as_cursor(stops[s]);
  }
  return cross_line(g, *k, right, cursor);
}

std::optional<LayoutCursor> line_start(const ShapedText& text, LayoutCursor cursor) {
  const auto k = line_for(text, cursor);
  if (!k) return std::nullopt;
  // The first line holds the direction mark, and its start for the caret is after the mark.
  const std::size_t start = *k == 0 ? std::max(text.line(0).start, direction_mark_bytes)
                                    : text.line(*k).start;
  return LayoutCursor{std::min(start, text.text.size()), Affinity::Downstream};
}

std::optional<LayoutCursor> line_end(const ShapedText& text, LayoutCursor cursor) {
  const auto k = line_for(text, cursor);
  if (!k) return std::nullopt;
  const LineBox& l = text.line(*k);
  const bool wraps = *k + 1 < text.line_count() && text.line(*k + 1).start == l.end;
  // The end of a wrapped line is also the next line's start, and line_for would show it there if
  // it were downstream.
  return LayoutCursor{l.end, wraps ? Affinity::Upstream : Affinity::Downstream};
}

}  // namespace qirt::cursor

namespace qirt::locate {
namespace {

// Null both for an index out of range and for an empty slot; the pointer is borrowed from ts.
const ShapedText* layout_at(const TypesetScript& ts, std::size_t index) {
  return index < ts.layouts.size() ? ts.layouts[index].get() : nullptr;
}

// Total order on floats so that NaN never breaks a comparison.
bool less(float a, float b) {
  const auto key = [](float v) {
    // A positive float's bits already order like an integer. A negative one's grow with its
    // magnitude, so all but the sign are flipped: -2 then comes below -1, and -0 just below 0.
    const auto bits = std::bit_cast<std::int32_t>(v);
    return bits < 0 ? bits ^ 0x7fffffff : bits;
  };
  return key(a) < key(b);
}

float vertical_distance(const LineRef& line, float y) {
  if (y < line.top) return line.top - y;
  if (y > line.bottom) return y - line.bottom;
  return 0;
}

float horizontal_distance_in(const ShapedText* text, std::size_t line, float origin_x, float x) {
  // A line that cannot be measured counts as directly under x, so the vertical distance alone
  // decides about it.
  if (!text || line >= text->line_count()) return 0;
  const float left = origin_x + text->line(line).x;
  const float right = left + text->line(line).advance;
  if (x < left) return left - x;
  if (x > right) return x - right;
  return 0;
}

const ShapedText* block_layout(const TypesetScript& ts, std::size_t block) {
  // A layout is returned only for a block that also has an offset map; callers index block_maps
  // with the block without testing again.
  if (block >= ts.block_maps.size()) return nullptr;
  return layout_at(ts, block);
}

float line_distance_x(const TypesetScript& ts, const LineRef& line, float x) {
  return horizontal_distance_in(block_layout(ts, line.block), line.line, line.x, x);
}

std::optional<LineRef> nearest_line(const TypesetScript& ts, const std::vector<LineRef>& lines,
                                    float x, float y) {
  std::optional<LineRef> best;
  float best_dy = 0, best_dx = 0;
  for (const LineRef& line : lines) {
    const float dy = vertical_distance(line, y), dx = line_distance_x(ts, line, x);
    if (!best) {
      best = line, best_dy = dy, best_dx = dx;
      continue;
    }
    // Lines whose vertical distances differ by less than half a unit count as one row, and the
    // nearer sideways wins: distances 3.0 and 3.3 are equal here, and the line under x beats one
    // 40 away. This chooses between texts side by side.
    const bool smaller = std::abs(dy - best_dy) < 0.5f ? less(dx, best_dx) : less(dy, best_dy);
    if (smaller) best = line, best_dy = dy, best_dx = dx;
  }
  return best;
}

// The first Text item of a block, from the block's first page on, whose
// line range holds `line`.
std::optional<std::pair<std::size_t, const DisplayItem*>> placed_item(const TypesetScript& ts,
                                                                      std::size_t block,
                                                                      std::size_t line) {
  if (block >= ts.block_pages.size()) return std::nullopt;
  // Items of a block may be spread over several pages, each with its range of lines, so the search
  // starts at the block's first page and goes on until one holds the line.
  const std::uint64_t first = ts.block_pages[block];
  if (first >= ts.pages.size()) return std::nullopt;
  for (std::size_t p = std::size_t(first); p < ts.pages.size(); ++p)
    for (const DisplayItem& item : ts.pages[p].items)
      if (item.kind == DisplayItemKind::Text && item.index == block && item.first_line <= line &&
          line < item.end_line)
        return std::pair{p, &item};
  return std::nullopt;
}

std::optional<std::pair<std::size_t, const DisplayItem*>> title_item(const TypesetScript& ts,
                                                                     std::size_t field) {
  // Unlike for blocks, no first page is looked up for a title field, so the search starts at the
  // first page.
  for (std::size_t p = 0; p < ts.pages.size(); ++p)
    for (const DisplayItem& item : ts.pages[p].items)
      if (item.kind == DisplayItemKind::TitleField && item.index == field) return std::pair{p, &item};
  return std::nullopt;
}

// The caret's line in a layout: the first whose extent holds the middle of
// the caret box, line 0 when none does.
std::size_t caret_line(const ShapedText& text, const cursor::Box& box) {
  // The middle rather than an edge: one line's bottom can equal the next one's top, and an edge
  // would then match the wrong line.
  const float mid = float((box.y0 + box.y1) / 2);
  for (std::size_t k = 0; k < text.line_count(); ++k)
    if (text.line(k).top <= mid && mid <= text.line(k).bottom) return k;
  return 0;
}

}  // namespace

std::vector<LineRef> page_lines(const TypesetScript& ts, std::size_t page) {
  std::vector<LineRef> out;
  if (page >= ts.pages.size()) return out;
  for (const DisplayItem& item : ts.pages[page].items) {
    if (item.kind != DisplayItemKind::Text) continue;
    const ShapedText* text = layout_at(ts, item.layout);
    if (!text) continue;
    // The item draws only its own range of lines, cut to those the layout has. Top and bottom
    // become page coordinates, while x and y stay the item's origin: an item at y 72 puts a line
    // with top 24 at 96.
    for (std::uint64_t j = item.first_line; j < item.end_line && j < text->line_count(); ++j)
      out.push_back({page, std::size_t(item.index), std::size_t(j), item.x, item.y,
                     item.y + text->line(j).top, item.y + text->line(j).bottom});
  }
  return out;
}

TextPos offset_at_x_in_line(const TypesetScript& ts, const LineRef& line, float x) {
  const ShapedText* text = block_layout(ts, line.block);
  if (!text) return {line.block, 0};
  // The middle of the line stands in for the point's own height, so from_point lands on this line
  // even when the point is above or below it. Taking off line.x and line.y gives layout
  // coordinates.
  const auto c = cursor::from_point(*text, double(x) - line.x,
                                    (double(line.top) + line.bottom) / 2 - line.y);
  return {line.block, std::size_t(ts.block_maps[line.block].to_block(c.index))};
}

std::optional<TextPos> hit_test(const TypesetScript& ts, std::size_t page, float x, float y) {
  const auto lines = page_lines(ts, page);
  const auto line = nearest_line(ts, lines, x, y);
  // The layout test also proves the block has a map, which the next call indexes.
  if (!line || !block_layout(ts, line->block)) return std::nullopt;
  return offset_at_x_in_line(ts, *line, x);
}

std::optional<BlockRange> word_at_point(const TypesetScript& ts, std::size_t page, float x,
                                        float y) {
  const auto lines = page_lines(ts, page);
  const auto line = nearest_line(ts, lines, x, y);
  // The same choice of line as in hit_test, so the word is on the line a hit at this point gives.
  if (!line) return std::nullopt;
  const ShapedText* text = block_layout(ts, line->block);
  if (!text) return std::nullopt;
  const auto [s, e] = cursor::word_at_point(*text, double(x) - line->x,
                                            (double(line->top) + line->bottom) / 2 - line->y);
  const OffsetMap& map = ts.block_maps[line->block];
  return BlockRange{line->block, std::size_t(map.to_block(s)), std::size_t(map.to_block(e))};
}

namespace {

// A caret box of a block's layout placed on its page.
std::optional<CaretRect> placed_caret(const TypesetScript& ts, std::size_t block,
                                      const ShapedText& text, const cursor::Box& box) {
  // The item is looked up by the caret's line and not by the block alone, since a block running
  // over a page break has its lines in different items. A line that is not placed gives nothing.
  const auto placed = placed_item(ts, block, caret_line(text, box));
  if (!placed) return std::nullopt;
  const DisplayItem& item = *placed->second;
  return CaretRect{placed->first, item.x + float(box.x0), item.y + float(box.y0),
                   item.y + float(box.y1)};
}

}  // namespace

std::optional<CaretRect> caret_rect_with_affinity(const TypesetScript& ts, std::size_t block,
                                                  std::size_t offset, Affinity affinity) {
  const ShapedText* text = block_layout(ts, block);
  if (!text) return std::nullopt;
  // Callers count offsets in the block's text, the layout in its own; the map goes between the
  // two.
  const LayoutCursor c{std::size_t(ts.block_maps[block].to_layout(offset)), affinity};
  return placed_caret(ts, block, *text, cursor::caret_box(*text, c, caret_width));
}

std::optional<CaretRect> caret_line_rect(const TypesetScript& ts, std::size_t block,
                                         std::size_t offset) {
  const ShapedText* text = block_layout(ts, block);
  if (!text) return std::nullopt;
  const LayoutCursor c{std::size_t(ts.block_maps[block].to_layout(offset)), Affinity::Downstream};
  // The box caret_box gives, but for its x, which the line's caret stops would take working out.
  const auto k = cursor::line_of(*text, c);
  // With x 0 the result stands at the item's left edge, so only its page, top and bottom describe
  // the caret.
  const cursor::Box box = k ? cursor::Box{0, text->line(*k).top, caret_width, text->line(*k).bottom}
                            : cursor::Box{0, 0, caret_width, 0};
  return placed_caret(ts, block, *text, box);
}

std::optional<CaretRect> caret_rect(const TypesetScript& ts, std::size_t block,
                                    std::size_t offset) {
  return caret_rect_with_affinity(ts, block, offset, Affinity::Downstream);
}

std::optional<LineRef> line_above_or_below(const TypesetScript& ts, const CaretRect& caret,
                                           bool down, float x) {
  const float mid = (caret.top + caret.bottom) / 2;
  // The smaller key is the nearer line: going down the highest top, going up the lowest bottom.
  // Bottoms 90 and 76 give -90 and -76, and 90 wins.
  auto key = [&](const LineRef& l) { return down ? l.top : -l.bottom; };
  auto pick = [&](const std::vector<LineRef>& candidates) -> std::optional<LineRef> {
    std::optional<LineRef> best;
    for (const LineRef& l : candidates) {
      if (!best) {
        best = l;
        continue;
      }
      const float a = key(l), b = key(*best);
      // Keys less than half a unit apart are one row, where the line nearest to x is taken.
      const bool smaller = std::abs(a - b) < 0.5f
                               ? less(line_distance_x(ts, l, x), line_distance_x(ts, *best, x))
                               : less(a, b);
      if (smaller) best = l;
    }
    return best;
  };
  std::vector<LineRef> here;
  // Measured from the caret's middle, which leaves out the line the caret is on: its top is above
  // the middle and its bottom below.
  for (const LineRef& l : page_lines(ts, caret.page))
    if (down ? mid <= l.top : mid >= l.bottom) here.push_back(l);
  if (!here.empty()) return pick(here);
  if (down) {
    // Pages without lines are passed over. On the first one that has some, pick takes the topmost
    // row, or the bottom row when going up.
    for (std::size_t p = caret.page + 1; p < ts.pages.size(); ++p)
      if (auto lines = page_lines(ts, p); !lines.empty()) return pick(lines);
  } else {
    // From page 3 this tries 2, 1 and 0; a page number past the end starts from the last page.
    for (std::size_t p = std::min(caret.page, ts.pages.size()); p-- > 0;)
      if (auto lines = page_lines(ts, p); !lines.empty()) return pick(lines);
  }
  return std::nullopt;
}

std::vector<HighlightRect> selection_rects(const TypesetScript& ts, std::size_t start_block,
                                           std::size_t start_offset, std::size_t end_block,
                                           std::size_t end_offset) {
  std::vector<HighlightRect> out;
  if (ts.block_maps.empty() || start_block > end_block ||
      (start_block == end_block && start_offset > end_offset))
    return out;
  // An end block past the last one is cut to it, and that last block is then selected to its own
  // end, since it does not equal end_block.
  const std::size_t last = std::min(end_block, ts.block_maps.size() - 1);
  for (std::size_t b = start_block; b <= last; ++b) {
    const ShapedText* text = block_layout(ts, b);
    if (!text) continue;
    const OffsetMap& map = ts.block_maps[b];
    const std::size_t length = std::size_t(map.text_len);
    // Only the first block starts at the given offset and only the end block stops at one; those
    // between are taken whole. Both offsets are cut to the block's length.
    std::size_t s = b == start_block ? start_offset : 0;
    const std::size_t e = b == end_block ? std::min(end_offset, length) : length;
    s = std::min(s, length);
    const std::size_t ls = std::size_t(map.to_layout(s)), le = std::size_t(map.to_layout(e));
    if (ls < le) {
      for (const auto& piece : cursor::selection_boxes(*text, ls, le)) {
        // Looked up for each piece, as the lines of one block can be on different pages.
        const auto placed = placed_item(ts, b, piece.line);
        if (!placed) continue;
        const DisplayItem& item = *placed->second;
        out.push_back({placed->first, item.x + float(piece.box.x0), item.y + float(piece.box.y0),
                       item.x + float(piece.box.x1), item.y + float(piece.box.y1)});
      }
    } else if (b != end_block) {
      // A block before the last with nothing selected in it, such as an empty one, still shows in
      // the selection as a bar 6 wide at its caret.
      if (auto c = caret_rect_with_affinity(ts, b, s, Affinity::Downstream))
        out.push_back({c->page, c->x, c->top, c->x + 6, c->bottom});
    }
  }
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    HighlightRect& r = out[i];
    HighlightRect& n = out[i + 1];
    // Only rectangles next to each other in the list are compared, and only when they share a
    // page, overlap both ways and the second reaches lower. They then meet halfway: a bottom of
    // 100 and a top of 96 both become 98.
    if (r.page == n.page && n.x0 < r.x1 && r.x0 < n.x1 && n.y0 < r.y1 && r.y1 < n.y1) {
      const float meet = (r.y1 + n.y0) / 2;
      r.y1 = meet, n.y0 = meet;
    }
  }
  return out;
}

std::vector<HighlightRect> block_rects(const TypesetScript& ts,
                                       const std::vector<std::size_t>& blocks) {
  // A set, so a block named twice is still highlighted once and each item costs one look-up.
  const std::unordered_set<std::size_t> wanted(blocks.begin(), blocks.end());
  std::vector<HighlightRect> out;
  for (std::size_t p = 0; p < ts.pages.size(); ++p)
    for (const DisplayItem& item : ts.pages[p].items) {
      if (!is_text_item(item.kind) || !wanted.count(std::size_t(item.index))) continue;
      const ShapedText* text = layout_at(ts, item.layout);
      if (!text) continue;
      for (std::uint64_t j = item.first_line; j < item.end_line && j < text->line_count(); ++j) {
        const LineBox& line = text->line(j);
        // Starts inside out, so that a line without runs fails the lo < hi test and gives no
        // rectangle.
        float lo = std::numeric_limits<float>::infinity(), hi = -lo;
        for (const GlyphRun& run : line.runs) {
          // The width comes from the runs and not from the line's box; the rectangle is that
          // extent widened by 2 on each side.
          lo = std::min(lo, run.x);
          hi = std::max(hi, run.x + run.advance);
        }
        if (lo < hi)
          out.push_back({p, item.x + lo - 2, item.y + line.top, item.x + hi + 2,
                         item.y + line.bottom});
      }
    }
  return out;
}

std::optional<CaretRect> title_field_caret_rect(const TypesetScript& ts, std::size_t field,
                                                std::size_t offset) {
  const auto placed = title_item(ts, field);
  if (!placed || field >= ts.field_maps.size()) return std::nullopt;
  // The layout is found through the item, as the field's number indexes only field_maps.
  const ShapedText* text = layout_at(ts, placed->second->layout);
  if (!text) return std::nullopt;
  const LayoutCursor c{std::size_t(ts.field_maps[field].to_layout(offset)), Affinity::Downstream};
  const cursor::Box box = cursor::caret_box(*text, c, caret_width);
  const DisplayItem& item = *placed->second;
  return CaretRect{placed->first, item.x + float(box.x0), item.y + float(box.y0),
                   item.y + float(box.y1)};
}

std::vector<HighlightRect> title_field_selection_rects(const TypesetScript& ts,
                                                       std::size_t field, std::size_t start,
                                                       std::size_t end) {
  std::vector<HighlightRect> out;
  const auto placed = title_item(ts, field);
  if (!placed || start >= end || field >= ts.field_maps.size()) return out;
  const ShapedText* text = layout_at(ts, placed->second->layout);
  if (!text) return out;
  const OffsetMap& map = ts.field_maps[field];
  const DisplayItem& item = *placed->second;
  // One item places all the pieces, so their line numbers are not needed here.
  for (const auto& piece : cursor::selection_boxes(*text, std::size_t(map.to_layout(start)),
                                                   std::size_t(map.to_layout(end))))
    out.push_back({placed->first, item.x + float(piece.box.x0), item.y + float(piece.box.y0),
                   item.x + float(piece.box.x1), item.y + float(piece.box.y1)});
  return out;
}

std::optional<TextPos> hit_test_title_field(const TypesetScript& ts, std::size_t page,
                                                float x, float y) {
  if (page >= ts.pages.size()) return std::nullopt;
  const DisplayItem* best_item = nullptr;
  std::size_t best_line = 0;
  float best_score = 0;
  for (const DisplayItem& item : ts.pages[page].items) {
    if (item.kind != DisplayItemKind::TitleField) continue;
    const ShapedText* text = layout_at(ts, item.layout);
    if (!text) continue;
    for (std::size_t j = 0; j < text->line_count(); ++j) {
      const LineBox& line = text->line(j);
      const float top = item.y + line.top, bottom = item.y + line.bottom;
      const float dy = y < top ? top - y : (y > bottom ? y - bottom : 0);
      const float dx = horizontal_distance_in(text, j, item.x, x);
      const float score = 4 * dy + dx;
      if (!best_item || less(score, best_score)) best_item = &item, best_line = j, best_score = score;
    }
  }
  if (!best_item || best_item->index >= ts.field_maps.size()) return std::nullopt;
  // An item becomes the best only after its layout was found, so the pointer is not null here.
  const ShapedText& text = *layout_at(ts, best_item->layout);
  const LineBox& line = text.line(best_line);
  // The line comes straight from the layout, so its middle is already in layout coordinates and
  // only x needs the item's origin taken off.
  const auto c = cursor::from_point(text, double(x) - best_item->x, (double(line.top) + line.bottom) / 2);
  const OffsetMap& map = ts.field_maps[best_item->index];
  // Cut to the field's length, so the result is an offset within its text.
  return TextPos{std::size_t(best_item->index),
                     std::size_t(std::min(map.to_block(c.index), map.text_len))};
}

}  // namespace qirt::locate

namespace qirt::typeset {

float page_count(const TypesetScript& ts) {
  std::vector<std::size_t> numbered;
  for (std::size_t p = 0; p < ts.pages.size(); ++p)
    if (ts.pages[p].numbered) numbered.push_back(p);
  if (numbered.empty()) return 0;
  // Starting at the top margin makes a last page without lines count as empty.
  float deepest = ts.top;
  for (const LineRef& line : locate::page_lines(ts, numbered.back()))
    deepest = std::max(deepest, line.bottom);
  // Never below 1, so margins that use up the page do not lead to a division by zero or a negative
  // area.
  const float area = std::max(ts.page_height - ts.top - ts.bottom, 1.0f);
  const float fill = std::clamp((deepest - ts.top) / area, 0.0f, 1.0f);
  // Numbered pages before the last count as full, the last by how far down its text reaches: three
  // pages 792 high with margins of 72, the last filled down to 396, give 2 + 324 / 648 = 2.5.
  return float(numbered.size() - 1) + fill;
}

std::vector<float> scene_page_lengths(const TypesetScript& ts,
                                      const std::vector<std::size_t>& blocks) {
  const float area = std::max(ts.page_height - ts.top - ts.bottom, 1.0f);
  // Numbered pages before each page, so that each scene costs one look-up.
  std::vector<std::size_t> numbered_before(ts.pages.size() + 1, 0);
  // A numbered page adds 1: unnumbered, numbered, numbered gives 0, 0, 1, 2.
  for (std::size_t p = 0; p < ts.pages.size(); ++p) numbered_before[p + 1] = numbered_before[p] + ts.pages[p].numbered;
  std::vector<std::optional<float>> positions;
  for (std::size_t block : blocks) {
    const auto caret = locate::caret_rect_with_affinity(ts, block, 0, Affinity::Downstream);
    if (!caret) {
      // An empty entry keeps the positions in step with the blocks, so that the result has one
      // length for each block.
      positions.push_back(std::nullopt);
      continue;
    }
    // The position is in pages: the numbered pages before the heading's page plus how far down the
    // text area it stands, from 0 to 1.
    const std::size_t before = numbered_before[std::min(caret->page, ts.pages.size())];
    positions.push_back(float(before) + std::clamp((caret->top - ts.top) / area, 0.0f, 1.0f));
  }
  // The page count reads the last page's lines: only a scene with no placed
  // heading after it, or none of its own, needs it.
  std::optional<float> counted;
  // Worked out at the first call and kept for the later ones.
  const auto total = [&] {
    if (!counted) counted = page_count(ts);
    return *counted;
  };
  std::vector<float> out;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    std::optional<float> next;
    // Headings that are not placed are skipped, so a scene reaches to the next placed one.
    for (std::size_t j = i + 1; j < positions.size() && !next; ++j) next = positions[j];
    // A scene that is not placed starts at the script's end, which leaves it no length when the
    // next heading lies before that.
    const float p = positions[i] ? *positions[i] : total();
    // Headings at 0.25 and 1.5 in a script of 2.5 pages give 1.25 and 1.0. The blocks are taken in
    // the order given; one placed after its successor gets 0, not a negative length.
    out.push_back(std::max((next ? *next : total()) - p, 0.0f));
  }
  return out;
}

}  // namespace qirt::typeset
