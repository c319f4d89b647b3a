/*
 * Keeps emphasis marks, which are half-open ranges with bold, italic and underline flags, in step
 * with edits to their text, and works out the style of each stretch. The shifting, splitting,
 * joining and clipping functions return new lists and leave their input alone. Questions of style
 * go through cut, which turns overlapping marks into pieces that tile the text without gaps.
 * segments exposes those pieces, range_has_style and set_style read or change the ones inside a
 * range, and styled_runs joins equal neighbours.
 */
#include "qirt/core/emphasis.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace qirt::emphasis {

// Text inserted at the end of a mark takes on its style, while text inserted at its start does
// not. With marks [0, 3) and [3, 6), inserting 2 at 3 gives [0, 5) and [5, 8), so touching marks
// stay apart.
std::vector<Mark> shift_for_insert(const std::vector<Mark>& marks, std::size_t p, std::size_t n) {
  std::vector<Mark> out = marks;
  for (Mark& m : out) {
    if (m.start > p || (m.start == p && m.end > p)) {
      m.start += n;
      m.end += n;
    } else if (m.start == p && m.end == p) {
      // An empty mark at the insertion point grows over the new text.
      m.end += n;
    } else if (m.start < p && m.end >= p) {
      m.end += n;
    }
  }
  return out;
}

std::vector<Mark> shift_for_delete(const std::vector<Mark>& marks, std::size_t a, std::size_t b) {
  if (b < a) b = a;  // a reversed range deletes nothing
  // Positions up to a stay, those inside the deleted range fall back to a, and later ones move
  // left by its length. Deleting [2, 5) turns a mark [3, 8) into [2, 5).
  const auto map = [&](std::size_t x) { return x <= a ? x : x < b ? a : x - (b - a); };
  std::vector<Mark> out;
  out.reserve(marks.size());
  for (const Mark& m : marks) {
    const Mark moved{map(m.start), map(m.end), m.emphasis};
    // A mark whose whole text was deleted has collapsed to nothing and is dropped.
    if (moved.start < moved.end) out.push_back(moved);
  }
  return out;
}

// A mark across p goes to both sides, the second part counted from p: splitting [2, 6) at 4 gives
// [2, 4) and [0, 2).
std::pair<std::vector<Mark>, std::vector<Mark>> split_marks(const std::vector<Mark>& marks,
                                                            std::size_t p) {
  std::pair<std::vector<Mark>, std::vector<Mark>> out;
  for (const Mark& m : marks) {
    if (m.start < p) out.first.push_back({m.start, std::min(m.end, p), m.emphasis});
    if (p < m.end) out.second.push_back({std::max(m.start, p) - p, m.end - p, m.emphasis});
  }
  return out;
}

// `offset` is where the second text begins in the joined one. Marks that meet at the seam are not
// merged.
std::vector<Mark> append_marks(const std::vector<Mark>& first, std::size_t offset,
                               const std::vector<Mark>& second) {
  std::vector<Mark> out;
  out.reserve(first.size() + second.size());
  out.insert(out.end(), first.begin(), first.end());
  for (const Mark& m : second) out.push_back({m.start + offset, m.end + offset, m.emphasis});
  return out;
}

// Keeps what lies in [start, end), with positions counted from start: clipping [2, 8) to [5, 10)
// gives [0, 3).
std::vector<Mark> clip_marks(const std::vector<Mark>& marks, std::size_t start, std::size_t end) {
  std::vector<Mark> out;
  for (const Mark& m : marks) {
    const std::size_t s = std::max(m.start, start);
    const std::size_t e = std::min(m.end, end);
    if (s < e) out.push_back({s - start, e - start, m.emphasis});
  }
  return out;
}

namespace {

// Cuts [0, length) at the clamped ends of every mark and at `extra`, and
// styles each piece. Coverage is counted per style over the sorted cut points,
// so the cost is the sort, not marks times pieces.
std::vector<Mark> cut(std::size_t length, const std::vector<Mark>& marks,
                      std::initializer_list<std::size_t> extra) {
  std::vector<std::size_t> cuts;
  cuts.reserve(2 * marks.size() + 2 + extra.size());
  cuts.push_back(0);
  cuts.push_back(length);
  for (std::size_t x : extra) cuts.push_back(std::min(length, x));
  for (const Mark& m : marks) {
    cuts.push_back(std::min(length, m.start));
    cuts.push_back(std::min(length, m.end));
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  // An empty text leaves the single cut point 0 and so has no pieces.
  if (cuts.size() < 2) return {};

  // Per style, +1 where a covering mark starts and -1 where it ends.
  std::vector<std::array<long, 3>> delta(cuts.size());
  // An exact lookup: every clamped mark end was put among the cuts, so the lower bound is that
  // very entry.
  const auto index_of = [&](std::size_t x) {
    return static_cast<std::size_t>(std::lower_bound(cuts.begin(), cuts.end(), x) - cuts.begin());
  };
  for (const Mark& m : marks) {
    const std::size_t s = std::min(length, m.start);
    const std::size_t e = std::min(length, m.end);
    if (s >= e || !m.emphasis.any()) continue;
    const std::size_t i = index_of(s);
    const std::size_t j = index_of(e);
    // The order bold, italic, underline must match the order in which the cover counts fill
    // Emphasis below.
    const bool flags[3] = {m.emphasis.bold, m.emphasis.italic, m.emphasis.underline};
    for (std::size_t k = 0; k < 3; ++k) {
      if (!flags[k]) continue;
      ++delta[i][k];
      --delta[j][k];
    }
  }

  std::vector<Mark> pieces;
  pieces.reserve(cuts.size() - 1);
  std::array<long, 3> cover{};
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    // A running count, not a flag, lets marks of one style overlap. With bold on [0, 6) and [4, 8)
    // the count is 1, 2, 1, so the style holds up to 8 and does not stop at 6.
    for (std::size_t k = 0; k < 3; ++k) cover[k] += delta[i][k];
    pieces.push_back({cuts[i], cuts[i + 1], Emphasis{cover[0] > 0, cover[1] > 0, cover[2] > 0}});
  }
  return pieces;
}

// Reliable only for pieces cut at both a and b; otherwise a piece could straddle an end and be
// passed over.
bool inside(const Mark& piece, std::size_t a, std::size_t b) {
  return piece.start >= a && piece.end <= b;
}

}  // namespace

std::vector<Mark> segments(std::size_t length, const std::vector<Mark>& marks, std::size_t r0,
                           std::size_t r1) {
  return cut(length, marks, {r0, r1});
}

namespace {

// Whether each mark, clamped to the text, starts at or after where the one
// before ends: as a block's marks are kept, one per styled word.
bool in_order_apart(std::size_t length, const std::vector<Mark>& marks) {
  std::size_t end = 0;
  for (const Mark& m : marks) {
    const std::size_t s = std::min(length, m.start), e = std::min(length, m.end);
    // Marks that are empty after clamping cover nothing, so they cannot break the order.
    if (s >= e) continue;
    if (s < end) return false;
    end = e;
  }
  return true;
}

// Drops empty stretches and extends the last run when the new one touches it in the same style, so
// neighbouring runs always differ.
void append_run(std::vector<Mark>& runs, std::size_t start, std::size_t end, Emphasis emphasis) {
  if (start >= end) return;
  if (!runs.empty() && runs.back().emphasis == emphasis && runs.back().end == start)
    runs.back().end = end;
  else
    runs.push_back({start, end, emphasis});
}

}  // namespace

// The runs cover [0, length) without gaps, plain stretches included. For length 10 and one bold
// mark [2, 5) they are [0, 2) plain, [2, 5) bold and [5, 10) plain.
std::vector<Mark> styled_runs(std::size_t length, const std::vector<Mark>& marks) {
  std::vector<Mark> runs;
  // Marks in order and apart are the runs themselves, with the gaps between
  // them: no cut points to sort.
  if (in_order_apart(length, marks)) {
    runs.reserve(2 * marks.size() + 1);
    std::size_t at = 0;
    for (const Mark& m : marks) {
      const std::size_t s = std::min(length, m.start), e = std::min(length, m.end);
      if (s >= e) continue;
      append_run(runs, at, s, Emphasis{});
      append_run(runs, s, e, m.emphasis);
      at = e;
    }
    append_run(runs, at, length, Emphasis{});
    return runs;
  }
  for (const Mark& piece : cut(length, marks, {})) append_run(runs, piece.start, piece.end, piece.emphasis);
  return runs;
}

bool range_has_style(const std::vector<Mark>& marks, std::size_t length, std::size_t a,
                     std::size_t b, Emphasis style) {
  if (a >= b) return false;
  for (const Mark& piece : segments(length, marks, a, b)) {
    // Cutting at a and b makes each piece lie wholly inside or wholly outside the range, so the
    // outside ones can be ignored.
    if (!inside(piece, a, b)) continue;
    if ((style.bold && !piece.emphasis.bold) || (style.italic && !piece.emphasis.italic) ||
        (style.underline && !piece.emphasis.underline))
      return false;
  }
  return true;
}

// Changes only the styles set in `style` and only within [a, b), then rebuilds all marks with one
// style each. Clearing bold on [3, 5) of a bold [0, 10) leaves [0, 3) and [5, 10).
std::vector<Mark> set_style(const std::vector<Mark>& marks, std::size_t length, std::size_t a,
                            std::size_t b, Emphasis style, bool on) {
  std::vector<Mark> pieces = segments(length, marks, a, b);
  for (Mark& piece : pieces) {
    if (!inside(piece, a, b)) continue;
    if (style.bold) piece.emphasis.bold = on;
    if (style.italic) piece.emphasis.italic = on;
    if (style.underline) piece.emphasis.underline = on;
  }

  std::vector<Mark> out;
  bool Emphasis::*const flags[3] = {&Emphasis::bold, &Emphasis::italic, &Emphasis::underline};
  // Each style is walked on its own, so a bold run is not broken where italic starts or ends.
  for (bool Emphasis::*flag : flags) {
    Emphasis only;
    only.*flag = true;
    std::optional<Mark> run;
    for (const Mark& piece : pieces) {
      if (piece.emphasis.*flag) {
        if (run && run->end == piece.start)
          run->end = piece.end;
        else {
          if (run) out.push_back(*run);
          run = Mark{piece.start, piece.end, only};
        }
      } else if (run) {
        out.push_back(*run);
        run.reset();
      }
    }
    // A run that reaches the end of the text has no later piece to close it.
    if (run) out.push_back(*run);
  }
  // The marks were gathered style by style and need sorting by position; the stable sort keeps
  // bold, italic, underline order for equal ranges.
  std::stable_sort(out.begin(), out.end(), [](const Mark& x, const Mark& y) {
    return x.start != y.start ? x.start < y.start : x.end < y.end;
  });
  return out;
}

}  // namespace qirt::emphasis
