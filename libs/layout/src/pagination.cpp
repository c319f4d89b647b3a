/*
 * Distributes shaped blocks over pages, one unit at a time: a single block, a cue with its speech,
 * or a dual pair. paginate opens the first page and hands the units to place_units, which settles
 * forced breaks, measures the next unit and calls the placing method that fits. Those methods
 * share the cursor y, the page list and the layout list: they test heights against limit(), emit
 * items through place_piece and open pages as they go. The first layouts are indexed by block
 * number; layouts made during placement are appended behind them.
 */
#include "qirt/layout/pagination.hpp"

#include "qirt/core/drama.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"

#include <algorithm>
#include <ostream>

namespace qirt {

// This block stands for the whole unit: its page-break flag and the space above it count for all
// of it, so a dual pair is judged by the first block of its left side.
std::size_t PaginationUnit::first_block() const {
  return std::visit(
      [](const auto& u) -> std::size_t {
        using T = std::decay_t<decltype(u)>;
        if constexpr (std::is_same_v<T, Single>) return u.block;
        else if constexpr (std::is_same_v<T, Speech>) return u.cue;
        else return u.left_start;
      },
      value);
}

std::ostream& operator<<(std::ostream& out, const PaginationUnit& unit) {
  if (const auto* s = std::get_if<PaginationUnit::Single>(&unit.value)) return out << "Single(" << s->block << ")";
  if (const auto* s = std::get_if<PaginationUnit::Speech>(&unit.value)) {
    return out << "Speech(" << s->cue << ", " << s->end << ")";
  }
  const auto& d = std::get<PaginationUnit::Dual>(unit.value);
  return out << "Dual(" << d.left_start << ", " << d.left_end << ", " << d.right_start << ", "
             << d.right_end << ")";
}

namespace {

float height_of(const ShapedText& t, float line_height) {
  // A text without lines still takes up one line, so an empty block keeps its room on the page.
  if (t.layout.lines.empty()) return line_height;
  return t.layout.lines.back().bottom - t.layout.lines.front().top;
}

float height_of_lines(const ShapedText& t, std::size_t first, std::size_t end, float line_height) {
  const std::size_t n = t.layout.lines.size();
  if (n == 0) return line_height;
  // `first >= end` is tested before `end - 1` is formed, so an end of 0 cannot wrap around. Empty
  // and out-of-range runs have no height.
  if (first >= end || first >= n || end - 1 >= n) return 0;
  return t.layout.lines[end - 1].bottom - t.layout.lines[first].top;
}

// Heights of the runs lines[from .. from + k) for every k from 0 to to - from,
// in one walk: each equals typeset::lines_height of that run to the bit, so a
// long speech is measured in linear time per page instead of once per trial.
std::vector<float> run_heights(const SharedTexts& layouts, const std::vector<SpeechLine>& lines,
                               std::size_t from, std::size_t to, float line_height) {
  // Index k holds the height of the first k lines, so index 0 is 0 and the last entry is the whole
  // run. With lines (5,0), (5,1), (6,0), each 12 high and without gaps, the result is 0, 12, 24,
  // 36.
  std::vector<float> heights;
  heights.reserve(to - from + 1);
  heights.push_back(0);
  float done = 0;  // the groups already closed, summed in order
  std::size_t group_block = 0, group_first = 0;
  for (std::size_t e = from; e < to; ++e) {
    const auto [block, line] = lines[e];
    if (e == from || block != group_block) {
      // A new block begins, so the finished one is added as a single height. Adding line by line
      // could round differently from lines_height, which also sums block by block in this order.
      if (e != from) done += height_of_lines(*layouts[group_block], group_first, lines[e - 1].second + 1, line_height);
      group_block = block;
      group_first = line;
    }
    heights.push_back(done + height_of_lines(*layouts[block], group_first, line + 1, line_height));
  }
  return heights;
}

// The first of the sorted entries after `from`, or `end` when none is.
std::size_t next_stop(const std::vector<std::size_t>& entries, std::size_t from, std::size_t end) {
  // The search is strictly after `from`: a locked entry that already opens this page must not stop
  // the run again, or the run would be empty. With entries 3 and 7, starting at 3 gives 7 and
  // starting at 7 gives `end`.
  const auto it = std::upper_bound(entries.begin(), entries.end(), from);
  return it == entries.end() ? end : *it;
}

// Whether the continued word already stands in a cue: ASCII letters compare
// without case (the cue is upper-cased, a writer's own word may not be).
bool contains_ascii_icase(std::string_view text, std::string_view word) {
  // Adding on the left side avoids an unsigned subtraction that would wrap when the word is longer
  // than the text. An empty word matches at once, so the caller tests for that first.
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (text::ascii_iequal(text.substr(at, word.size()), word)) return true;
  }
  return false;
}

// The entries of a speech (from its first unplaced entry) to keep on this
// page before it breaks: all `r` when a lock ends the run there, else the
// longest keep of at least two entries that leaves at least two for the next
// page and does not end on a parenthetical line. None when no keep fits.
template <class EndsOnParenthetical, class Fits>
std::optional<std::size_t> speech_keep(std::size_t r, bool to_end, EndsOnParenthetical ends_on_parenthetical,
                                       Fits fits) {
  // A lock forces the break at this point anyway, so neither the two-line rule nor the
  // parenthetical rule is applied to a run that fits whole.
  if (!to_end && fits(r)) return r;
  // With r = 7 the tries are 5, 4, 3 and 2, so at least two lines go to the next page. Below r = 4
  // there is no allowed split, and the test for r >= 2 keeps the subtraction from wrapping.
  const std::size_t kmax = r >= 2 ? r - 2 : 0;
  for (std::size_t k = kmax; k >= 2; --k) {
    if (!ends_on_parenthetical(k) && fits(k)) return k;
  }
  return std::nullopt;
}

// A speech on an empty page that is still too tall for any allowed keep: the
// most of its first `r` lines that fit, at least one, so the page always moves on.
std::size_t forced_keep(const std::vector<float>& heights, std::size_t r, float avail) {
  std::size_t k = 1;
  // The tries run from r - 1 down to 1. r itself is left out because the callers get here only
  // after the whole run failed to fit.
  for (std::size_t j = r; j-- > 1;) {
    if (heights[j] <= avail) {
      k = j;
      break;
    }
  }
  // A cue without any lines has r = 0; the keep is then 0 and the caller places the cue alone.
  return std::min(k, r);
}

}  // namespace

Paginator::Paginator(const Script& script_, Typesetter& typesetter_, BlockFlags flags_,
                     SharedTexts layouts_, std::vector<std::optional<std::string>> scene_number_,
                     PageSize page, float line_height_)
    : flags(std::move(flags_)),
      layouts(std::move(layouts_)),
      scene_number(std::move(scene_number_)),
      typesetter(typesetter_),
      script(script_),
      page_width(page.width),
      page_height(page.height),
      line_height(line_height_) {}

bool Paginator::rtl(std::size_t b) const { return BlockFlags::has(flags.rtl, b); }
bool Paginator::drama(std::size_t b) const { return BlockFlags::has(flags.drama, b); }

// Only numbered pages are counted, so an unnumbered page does not use up a number. The cursor is
// not touched here: code that moves on to the new page has to set y = top itself.
void Paginator::push_page() {
  Page page;
  page.numbered = true;
  page.number = 1 + static_cast<std::uint32_t>(
                        std::count_if(pages.begin(), pages.end(), [](const Page& p) { return p.numbered; }));
  pages.push_back(std::move(page));
}

// Items refer to layouts by index. Appending leaves the earlier indices valid, among them those
// that equal block numbers.
std::size_t Paginator::add_layout(SharedText layout) {
  layouts.push_back(std::move(layout));
  return layouts.size() - 1;
}

float Paginator::layout_height(std::size_t layout) const { return height_of(*layouts[layout], line_height); }

float Paginator::lines_height(std::size_t layout, std::size_t first, std::size_t end) const {
  return height_of_lines(*layouts[layout], first, end, line_height);
}

std::size_t Paginator::placed_line_count(std::size_t layout) const {
  // An empty layout counts as one line, in step with the line height that height_of gives it.
  return std::max<std::size_t>(1, layouts[layout]->line_count());
}

float Paginator::run_height(const std::vector<SpeechLine>& run) const {
  return typeset::lines_height(layouts, run, line_height);
}

bool Paginator::page_holds_text() const {
  if (pages.empty()) return false;
  return std::any_of(pages.back().items.begin(), pages.back().items.end(),
                     [](const DisplayItem& item) { return is_text_item(item.kind); });
}

float Paginator::space_before(std::size_t block) const { return geometry(block).lines_before * line_height; }

BlockGeometry Paginator::geometry(std::size_t b) const {
  const BlockKind kind = script.blocks[b].kind;
  BlockGeometry g;
  if (drama(b)) {
    // The text width in inches. On a page 612 points wide this is 8.5 - 1.5 = 7, so the full
    // column is 504 points and runs from 54 to 558, leaving 54 on the other side.
    const float d = page_width / 72 - 1.5f;
    switch (kind) {
      case BlockKind::SceneHeading: g = {54, d * 72, 1.5f, LineAlign::Start}; break;
      case BlockKind::Action:
      case BlockKind::Shot: g = {54, d * 72, 0.75f, LineAlign::Start}; break;
      // The cue has its own narrow column, from 54 to 136.8, because the speech stands beside it
      // and starts at 147.6. The two must not overlap, since place_drama_speech starts both at the
      // same height.
      case BlockKind::Character: g = {54, 82.8f, 0.75f, LineAlign::Start}; break;
      case BlockKind::Parenthetical:
      case BlockKind::Dialogue:
      // Taking 1.3 inches off the width makes up for the later start: at 612 points, 147.6 + 410.4
      // = 558, the same edge as the full column.
      case BlockKind::Lyric: g = {147.6f, (d - 1.3f) * 72, 0, LineAlign::Start}; break;
      case BlockKind::Transition:
      case BlockKind::Centered: g = {54, d * 72, 0.75f, LineAlign::Center}; break;
    }
  } else {
    // A block beyond the end of the column table is set at full width.
    const std::uint8_t column = b < flags.dual_column.size() ? flags.dual_column[b] : 2;
    g = BlockGeometry::screenplay(kind, column);
    if (column != 2) {
      // The columns of a dual pair change sides with the pair, not with each
      // block: a Urdu answer to an English speech keeps its own column and
      // only its lines run right to left within it.
      if (rtl(dual_pair_cue(b))) g.x = mirrored_x(page_width, g.x, g.width);
      return g;
    }
  }
  // Outside dual columns each block is mirrored by its own direction.
  if (rtl(b)) g.x = mirrored_x(page_width, g.x, g.width);
  return g;
}

std::size_t Paginator::dual_pair_cue(std::size_t b) const {
  // A pair is a run of left-column blocks followed by a run of right-column
  // ones; two pairs in a row still alternate, so the pair's cue opens the
  // left run.
  const auto column = [&](std::size_t k) { return flags.dual_column[k] & 1; };
  // An odd column is the right side: walk back to the start of the right run, then step onto the
  // last left block, and let the final loop find the left cue. With columns 0 0 1 1 and b = 3 the
  // walk goes to 2, steps to 1 and ends at 0.
  if (column(b) == 1) {
    while (b > 0 && flags.dual_column[b - 1] != 2 && column(b - 1) == 1) --b;
    if (b > 0 && flags.dual_column[b - 1] != 2) --b;
  }
  while (b > 0 && flags.dual_column[b - 1] != 2 && column(b - 1) == 0) --b;
  return b;
}

// `target` is where the top of line `first` should come to stand. The caller advances y itself;
// nothing here moves the cursor.
void Paginator::place_piece(std::size_t layout, DisplayItemKind kind, std::size_t block, std::size_t first,
                            std::size_t end, float x, float target) {
  // Always a page to place on, whatever the caller did before.
  if (pages.empty()) push_page();
  const ShapedText& shaped = *layouts[layout];
  DisplayItem item{kind, block, layout, first, end, x, target};
  // An item's y is the origin of its whole layout, not of the part shown. If line `first` has its
  // top at 48 and should stand at 72, y becomes 24. A layout without lines keeps the target as it
  // is.
  if (first < shaped.line_count()) item.y = target - shaped.line(first).top;
  pages.back().items.push_back(item);

  // Revision stars belong to the script's own text only, so "(MORE)" lines and repeated cues get
  // none, nor do blocks that are blank after trimming.
  if (kind != DisplayItemKind::Text || block >= script.blocks.size()) return;
  const Block& b = script.blocks[block];
  if (!b.revision || text::trim(b.text).empty()) return;
  // The star is shaped on first use and its layout is shared by all later marks.
  if (!star_layout) {
    star_layout = add_layout(typesetter.shape("*", {}, false, 21.6f, LineAlign::Start, typesetter.setup().font_size));
  }
  const ShapedText& star = *layouts[*star_layout];
  const float star_baseline = star.line_count() ? star.line(0).baseline : 0;
  // Both positions leave 18 points to the edge of the page: the star box is 21.6 wide and 39.6 -
  // 21.6 = 18.
  const float star_x = rtl(block) ? 18.0f : page_width - 39.6f;
  // One mark for each line placed in this piece, so a block split over two pages is marked on
  // both. The star is moved so that its baseline meets the line's baseline.
  for (std::size_t j = first; j < end && j < shaped.line_count(); ++j) {
    const float baseline = item.y + shaped.line(j).baseline;
    pages.back().items.push_back(
        DisplayItem{DisplayItemKind::RevisionMark, block, *star_layout, 0, 1, star_x, baseline - star_baseline});
  }
}

// Emits one item per block rather than per line and leaves y below the last one. The block number
// serves as the layout index here.
void Paginator::place_speech_lines(const std::vector<SpeechLine>& run) {
  for (const auto& [block, first, end] : typeset::line_groups(run)) {
    place_piece(block, DisplayItemKind::Text, block, first, end, geometry(block).x, y);
    y += lines_height(block, first, end);
  }
}

void Paginator::place_scene_numbers(std::size_t block, float target) {
  if (!script.settings.scene_numbers || drama(block)) return;
  if (block >= scene_number.size() || !scene_number[block]) return;
  const ShapedText& heading = *layouts[block];
  // Both numbers sit on the baseline of the heading's first line, even when the heading runs over
  // several lines. An empty heading uses the target itself.
  const float baseline =
      target + (heading.line_count() ? heading.line(0).baseline - heading.line(0).top : 0.0f);
  const bool right_to_left = rtl(block);
  for (const typeset::SceneNumberSlot& slot : typeset::scene_number_slots(page_width, right_to_left)) {
    // scene_number_keys builds its keys with the same helper, so both describe a number's shape in
    // the same way.
    const ShapeKey key = typeset::scene_number_key(script.settings, *scene_number[block], right_to_left, slot,
                                                   typesetter.setup().font_size);
    auto shaped = typesetter.shape(key.text, key.marks, key.rtl, key.width, key.align, key.font_size);
    const float own = shaped->line_count() ? shaped->line(0).baseline : 0.0f;
    const std::size_t index = add_layout(std::move(shaped));
    // This needs an open page; place_single calls place_piece for the heading first, which sees to
    // that.
    pages.back().items.push_back(
        DisplayItem{DisplayItemKind::SceneNumber, block, index, 0, 1, slot.x, baseline - own});
  }
}

// Measures the least room the next unit needs to begin on the same page, including the space above
// it. After the last unit the result stays as constructed.
Paginator::LookAhead Paginator::look_ahead(const std::vector<PaginationUnit>& units, std::size_t next) const {
  LookAhead look;
  if (next >= units.size()) return look;
  const PaginationUnit& unit = units[next];
  const std::size_t n = unit.first_block();
  const float sp = space_before(n);
  if (const auto* dual = std::get_if<PaginationUnit::Dual>(&unit.value)) {
    // A dual pair never splits, so its taller side counts in full.
    float left = 0, right = 0;
    for (std::size_t b = dual->left_start; b < dual->left_end; ++b) left += layout_height(b);
    for (std::size_t b = dual->right_start; b < dual->right_end; ++b) right += layout_height(b);
    look.height = sp + std::max(left, right);
  } else if (const auto* speech = std::get_if<PaginationUnit::Speech>(&unit.value)) {
    const auto lines = typeset::speech_lines(layouts, speech->cue, speech->end);
    // A speech needs its cue and up to two lines to begin on a page.
    const std::size_t m = std::min<std::size_t>(2, lines.size());
    const std::vector<SpeechLine> opening(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(m));
    const float cue = layout_height(speech->cue);
    if (drama(speech->cue)) {
      // In drama the cue stands beside the lines, so the taller of the two counts instead of their
      // sum.
      look.height = sp + std::max(cue, run_height(opening));
    } else {
      // A speech of more than two lines may break after the second and then needs a line for
      // "(MORE)". With 12-point lines, a space of 12 and five lines of speech, the need is 12 + 12
      // + 24 + 12 = 60.
      look.height = sp + cue + run_height(opening) + (lines.size() > 2 ? line_height : 0.0f);
    }
  } else {
    const BlockKind kind = script.blocks[n].kind;
    look.transition = kind == BlockKind::Transition;
    const bool splits = kind == BlockKind::Action || kind == BlockKind::Dialogue || kind == BlockKind::Lyric;
    // place_single splits by the two-line rule only from four lines on, so a shorter block must
    // have room for its full height.
    const float opening = splits && layouts[n]->line_count() >= 4 ? lines_height(n, 0, 2) : layout_height(n);
    look.height = sp + opening;
  }
  return look;
}

std::ostream& operator<<(std::ostream& out, const UnitStart& s) {
  out << "UnitStart(pages " << s.pages << ", items " << s.items << ", layouts " << s.layouts << ", y " << s.y
      << (s.holds_text ? ", text" : "") << ", star ";
  if (s.star_layout) return out << *s.star_layout << ")";
  return out << "none)";
}

// Stores counts, not contents. Placement only appends to pages, items and layouts, so the counts
// mark exactly what stood there at that moment.
UnitStart Paginator::state() const {
  return UnitStart{pages.size(), pages.empty() ? 0 : pages.back().items.size(), layouts.size(), y,
                   page_holds_text(), star_layout};
}

void Paginator::paginate(const std::vector<PaginationUnit>& units) {
  push_page();
  y = top;
  place_units(units, 0, [](std::size_t) { return false; });
}

// Returns the index of the first unit not placed, or the number of units when all are.
// `stop_before` is not asked about `from` itself, so a call with units left places at least one.
std::size_t Paginator::place_units(const std::vector<PaginationUnit>& units, std::size_t from,
                                   const std::function<bool(std::size_t)>& stop_before) {
  for (std::size_t i = from; i < units.size(); ++i) {
    if (i > from && stop_before(i)) return i;
    // The state is taken before any forced break, so it can still describe the previous page
    // although the unit then opens a new one.
    unit_starts.push_back(state());
    const PaginationUnit& unit = units[i];
    const std::size_t b = unit.first_block();
    const Block& first = script.blocks[b];

    bool wanted = first.page_break_before ||
                  (first.kind == BlockKind::SceneHeading && script.settings.scene_per_page);
    // The test is against i, not `from`, so a run that resumes in the middle still sees a
    // commercial break just before it.
    if (i > 0) {
      if (const auto* before = std::get_if<PaginationUnit::Single>(&units[i - 1].value)) {
        wanted = wanted || drama::is_commercial_break(script.blocks[before->block]);
      }
    }
    // A break is dropped when the page holds no text yet, so breaks that fall together do not
    // leave a blank page. For the same reason the lock test below cannot open a second page after
    // this one.
    if (wanted && page_holds_text()) {
      push_page();
      y = top;
    }
    if (unit_locked(unit) && page_holds_text()) {
      push_page();
      y = top;
    }

    const LookAhead look = look_ahead(units, i + 1);
    if (const auto* single = std::get_if<PaginationUnit::Single>(&unit.value)) {
      place_single(single->block, look);
    } else if (const auto* speech = std::get_if<PaginationUnit::Speech>(&unit.value)) {
      if (drama(speech->cue)) {
        place_drama_speech(speech->cue, speech->end, look);
      } else {
        place_speech(speech->cue, speech->end, look);
      }
    } else {
      place_dual(std::get<PaginationUnit::Dual>(unit.value));
    }
  }
  // A run that reaches the end adds this closing state, so the last unit has a state after it too;
  // an early stop returns without it.
  unit_starts.push_back(state());
  return units.size();
}

bool Paginator::locked(std::size_t block) const {
  const auto& lock = script.blocks[block].page_lock;
  // A lock marked as continued does not make the block start a page.
  return lock && !lock->continued;
}

bool Paginator::unit_locked(const PaginationUnit& unit) const {
  if (const auto* speech = std::get_if<PaginationUnit::Speech>(&unit.value)) {
    // A page cannot open between a cue and its first line: a lock there
    // starts the page with the cue.
    return locked(speech->cue) || (speech->cue + 1 < speech->end && locked(speech->cue + 1));
  }
  if (const auto* dual = std::get_if<PaginationUnit::Dual>(&unit.value)) {
    // A pair never splits: a lock on any of its blocks starts the page with it.
    for (std::size_t b = dual->left_start; b < dual->left_end; ++b) {
      if (locked(b)) return true;
    }
    for (std::size_t b = dual->right_start; b < dual->right_end; ++b) {
      if (locked(b)) return true;
    }
    return false;
  }
  return locked(unit.first_block());
}

std::vector<std::size_t> Paginator::locked_entries(const std::vector<SpeechLine>& lines) const {
  std::vector<std::size_t> entries;
  for (std::size_t e = 1; e < lines.size(); ++e) {
    if (lines[e].second == 0 && locked(lines[e].first)) entries.push_back(e);
  }
  return entries;
}

// Counts whole lines from `first` on and gives 0 when not even that one fits. Each try measures
// from the top of `first`, so gaps between lines are included.
std::size_t Paginator::lines_that_fit(std::size_t layout, std::size_t first, std::size_t end, float avail) const {
  std::size_t fit = 0;
  while (first + fit < end && lines_height(layout, first, first + fit + 1) <= avail) ++fit;
  return fit;
}

void Paginator::place_single(std::size_t b, const LookAhead& look) {
  const BlockKind kind = script.blocks[b].kind;
  const std::size_t n = placed_line_count(b);
  // These kinds introduce what follows and must not be left alone at the foot of a page, so they
  // also ask for room for the next unit's opening. Any block followed by a transition does the
  // same.
  const bool takes_look = kind == BlockKind::SceneHeading || kind == BlockKind::Character ||
                          kind == BlockKind::Parenthetical || kind == BlockKind::Shot || look.transition;
  const bool splits = kind == BlockKind::Action || kind == BlockKind::Dialogue || kind == BlockKind::Lyric;
  const float x = geometry(b).x;
  std::size_t s = 0;
  auto place_lines = [&](std::size_t from, std::size_t to, float at) {
    place_piece(b, DisplayItemKind::Text, b, from, to, x, at);
    // A heading can be split when it is taller than a page; only the part with its first line
    // carries the numbers.
    if (kind == BlockKind::SceneHeading && from == 0) place_scene_numbers(b, at);
  };
  auto next_page = [&] {
    push_page();
    y = top;
  };
  // Each pass either places at least one line or moves to a fresh page, and a
  // fresh page always takes at least one line, so the loop ends.
  while (true) {
    const bool top_of_page = at_top();
    // The space above is dropped at the top of a page and for the later parts of a split block.
    const float space = (s == 0 && !top_of_page) ? space_before(b) : 0.0f;
    const float rest = lines_height(b, s, n);
    // At the top of a page nothing more is asked for. A block that does not fit together with its
    // follower would otherwise move to a new page again and again.
    const float extra = (takes_look && s == 0 && !top_of_page) ? look.height : 0.0f;
    if (y + space + rest + extra <= limit()) {
      place_lines(s, n, y + space);
      y += space + rest;
      return;
    }
    const float avail = limit() - y - space;
    const std::size_t r = n - s;
    bool fallback = false;
    if (splits && r > 3) {
      const std::size_t f = lines_that_fit(b, s, n, avail);
      // At least two lines must stay for the next page. With r = 10 and 9 lines fitting, 8 are
      // placed and 2 move on; if only one line fits, the rule fails and the rest moves to a fresh
      // page.
      const std::size_t c = std::min(f, r - 2);
      if (c >= 2) {
        place_lines(s, s + c, y + space);
        s += c;
        next_page();
        continue;
      }
      if (!top_of_page) {
        next_page();
        continue;
      }
      fallback = true;
    } else if (!top_of_page) {
      next_page();
      continue;
    } else {
      fallback = true;
    }
    if (fallback) {
      // On a fresh page the two-line rule gives way, and one line is placed even if it is taller
      // than the page, so that the loop advances.
      const std::size_t f = std::max<std::size_t>(1, lines_that_fit(b, s, n, avail));
      place_lines(s, s + f, y + space);
      // True when the last remaining line alone is too tall for the page.
      if (s + f >= n) {
        y += space + lines_height(b, s, n);
        return;
      }
      s += f;
      next_page();
    }
  }
}

// Shapes the cue again for the top of the next page and returns its layout index. The block's own
// layout is left as it is, since the first page still shows it.
std::size_t Paginator::repeated_cue(std::size_t cue) {
  const Block& block = script.blocks[cue];
  const bool right_to_left = rtl(cue);
  const bool continued = cue < flags.continued.size() && flags.continued[cue];
  const std::string_view word = script.vocabulary.word(right_to_left, Keyword::Continued);
  std::optional<std::string> suffix;
  if (continued && !word.empty()) suffix = std::string(word);
  DisplayText display = display::display_text(block.text, block.marks, true, suffix);
  // The word is added only when the cue does not contain it yet, whether from the suffix or from
  // the writer. It must go in before the bold mark is made, whose range runs to the end of the
  // finished text.
  if (!word.empty() && !contains_ascii_icase(display.text, word)) {
    display.text += ' ';
    display.text += word;
  }
  // Shaping sets Urdu cues bold throughout; the cue repeated on the next page
  // must look the same.
  if (right_to_left) display.marks.push_back(Mark{0, display.text.size(), Emphasis{true, false, false}});
  const BlockGeometry g = geometry(cue);
  return add_layout(typesetter.shape(display.text, display.marks, right_to_left, g.width, g.align,
                                     typesetter.setup().font_size));
}

void Paginator::place_speech(std::size_t cue, std::size_t end, const LookAhead& look) {
  const auto lines = typeset::speech_lines(layouts, cue, end);
  const auto stops = locked_entries(lines);
  const float x_c = geometry(cue).x;
  // Only a following transition is held to the end of the speech; other units may start on the
  // next page.
  const float look_height = look.transition ? look.height : 0.0f;
  std::size_t a = 0;
  std::size_t cue_layout = cue;
  DisplayItemKind cue_kind = DisplayItemKind::Text;
  bool first = true;
  std::optional<std::size_t> more;
  auto slice = [&](std::size_t from, std::size_t to) {
    return std::vector<SpeechLine>(lines.begin() + static_cast<std::ptrdiff_t>(from),
                                   lines.begin() + static_cast<std::ptrdiff_t>(to));
  };
  auto is_parenthetical = [&](std::size_t entry) {
    return script.blocks[lines[entry].first].kind == BlockKind::Parenthetical;
  };
  while (true) {
    // A locked block inside the speech starts a page: the lines up to it are
    // placed as if the speech ended there, then the speech breaks.
    const std::size_t stop = next_stop(stops, a, lines.size());
    const bool to_end = stop == lines.size();
    const bool top_of_page = at_top();
    const float space = (first && !top_of_page) ? space_before(cue) : 0.0f;
    const float cue_height = layout_height(cue_layout);
    const std::vector<float> heights = run_heights(layouts, lines, a, stop, line_height);
    const float rest = heights.back();
    const float extra = top_of_page ? 0.0f : look_height;
    // The speech ends here only if no lock lies ahead and the cue, all remaining lines and a
    // following transition's opening fit together.
    if (to_end && y + space + cue_height + rest + extra <= limit()) {
      place_piece(cue_layout, cue_kind, cue, 0, placed_line_count(cue_layout), x_c, y + space);
      y += space + cue_height;
      place_speech_lines(slice(a, lines.size()));
      return;
    }
    // Shaped at the first break attempt and reused for every later one, so a speech that fits at
    // once adds no layout.
    if (!more) {
      const bool right_to_left = rtl(cue);
      more = add_layout(typesetter.shape(std::string(script.vocabulary.word(right_to_left, Keyword::More)), {},
                                         right_to_left, geometry(cue).width, LineAlign::Start,
                                         typesetter.setup().font_size));
    }
    // Room for the cue and for "(MORE)" is taken off first; what is left is for the lines.
    const float avail = limit() - y - space - cue_height - layout_height(*more);
    const std::size_t r = stop - a;
    std::optional<std::size_t> keep = speech_keep(
        r, to_end, [&](std::size_t k) { return is_parenthetical(a + k - 1); },
        [&](std::size_t k) { return heights[k] <= avail; });
    if (!keep) {
      // Nothing has been placed in this pass, so the same lines are tried again at the top of a
      // fresh page, where the space above the cue falls away.
      if (!top_of_page) {
        push_page();
        y = top;
        continue;
      }
      // Taller than an empty page: split wherever it must.
      keep = forced_keep(heights, r, avail);
    }
    const std::size_t k = *keep;
    place_piece(cue_layout, cue_kind, cue, 0, placed_line_count(cue_layout), x_c, y + space);
    y += space + cue_height;
    place_speech_lines(slice(a, a + k));
    if (a + k >= lines.size()) return;  // nothing left to continue: no "(MORE)"
    // y is not advanced for "(MORE)" because the next page resets it right after.
    place_piece(*more, DisplayItemKind::More, cue, 0, 1, x_c, y);
    push_page();
    y = top;
    a += k;
    // The repeated cue is built once, after the first break, and serves all further pages of this
    // speech.
    if (first) {
      cue_layout = repeated_cue(cue);
      cue_kind = DisplayItemKind::ContinuedCue;
      first = false;
    }
  }
}

// Works like place_speech, but the cue stands beside the lines and appears on the first page only.
// Breaks leave neither "(MORE)" nor a repeated cue, so no room is kept for them.
void Paginator::place_drama_speech(std::size_t cue, std::size_t end, const LookAhead& look) {
  const auto lines = typeset::speech_lines(layouts, cue, end);
  const auto stops = locked_entries(lines);
  const float x_c = geometry(cue).x;
  const float look_height = look.transition ? look.height : 0.0f;
  std::size_t a = 0;
  bool first = true;
  auto slice = [&](std::size_t from, std::size_t to) {
    return std::vector<SpeechLine>(lines.begin() + static_cast<std::ptrdiff_t>(from),
                                   lines.begin() + static_cast<std::ptrdiff_t>(to));
  };
  auto is_parenthetical = [&](std::size_t entry) {
    return script.blocks[lines[entry].first].kind == BlockKind::Parenthetical;
  };
  auto place_from = [&](float start, float cue_height, std::size_t to) {
    if (first) place_piece(cue, DisplayItemKind::Text, cue, 0, placed_line_count(cue), x_c, start);
    y = start;
    place_speech_lines(slice(a, to));
    // The next unit must clear both columns: a cue 24 high beside a single 12-point line moves y
    // by 24.
    y = std::max(y, start + cue_height);
  };
  while (true) {
    const std::size_t stop = next_stop(stops, a, lines.size());
    const bool to_end = stop == lines.size();
    const bool top_of_page = at_top();
    const float space = (first && !top_of_page) ? space_before(cue) : 0.0f;
    // After the first page there is no cue, and the lines alone decide what fits.
    const float cue_height = first ? layout_height(cue) : 0.0f;
    const std::vector<float> heights = run_heights(layouts, lines, a, stop, line_height);
    const float rest = heights.back();
    const float extra = top_of_page ? 0.0f : look_height;
    if (to_end && y + space + std::max(cue_height, rest) + extra <= limit()) {
      place_from(y + space, cue_height, lines.size());
      return;
    }
    const float avail = limit() - y - space;
    const std::size_t r = stop - a;
    std::optional<std::size_t> keep = speech_keep(
        r, to_end, [&](std::size_t k) { return is_parenthetical(a + k - 1); },
        [&](std::size_t k) { return std::max(cue_height, heights[k]) <= avail; });
    if (!keep) {
      if (!top_of_page) {
        push_page();
        y = top;
        continue;
      }
      keep = forced_keep(heights, r, avail);
    }
    const std::size_t k = *keep;
    place_from(y + space, cue_height, a + k);
    if (a + k >= lines.size()) return;
    push_page();
    y = top;
    a += k;
    first = false;
  }
}

// Both sides stay together: if the taller one does not fit, the whole pair moves to a new page. At
// the top of a page it is placed even when it runs past the limit.
void Paginator::place_dual(const PaginationUnit::Dual& dual) {
  float left = 0, right = 0;
  for (std::size_t b = dual.left_start; b < dual.left_end; ++b) left += layout_height(b);
  for (std::size_t b = dual.right_start; b < dual.right_end; ++b) right += layout_height(b);
  float space = at_top() ? 0.0f : space_before(dual.left_start);
  if (y + space + std::max(left, right) > limit() && !at_top()) {
    push_page();
    y = top;
    space = 0;
  }
  // Each side counts down from the same start in its own `at`; y moves only after both are done,
  // or the right side would begin below the left.
  auto column = [&](std::size_t from, std::size_t to) {
    float at = y + space;
    for (std::size_t b = from; b < to; ++b) {
      place_piece(b, DisplayItemKind::Text, b, 0, placed_line_count(b), geometry(b).x, at);
      at += layout_height(b);
    }
  };
  column(dual.left_start, dual.left_end);
  column(dual.right_start, dual.right_end);
  // With sides 60 and 84 high, y moves by the space plus 84.
  y = y + space + std::max(left, right);
}

}  // namespace qirt

namespace qirt::typeset {

// Lists the (block, line) pairs of everything after the cue, up to but not including `end`. A
// layout without lines gives one entry, in line with the height it is measured at; a cue with
// nothing after it gives an empty list.
std::vector<SpeechLine> speech_lines(const SharedTexts& layouts, std::size_t cue, std::size_t end) {
  std::vector<SpeechLine> lines;
  for (std::size_t b = cue + 1; b < end; ++b) {
    const std::size_t count = std::max<std::size_t>(1, layouts[b]->line_count());
    for (std::size_t l = 0; l < count; ++l) lines.emplace_back(b, l);
  }
  return lines;
}

std::vector<LineGroup> line_groups(const std::vector<SpeechLine>& run) {
  std::vector<LineGroup> groups;
  for (const auto& [block, line] : run) {
    if (!groups.empty() && std::get<0>(groups.back()) == block) {
      // Only the end is moved, so the lines of a block must follow one another without gaps.
      // (4,1), (4,2), (5,0) becomes (4,1,3) and (5,0,1).
      std::get<2>(groups.back()) = line + 1;
    } else {
      groups.emplace_back(block, line, line + 1);
    }
  }
  return groups;
}

float lines_height(const SharedTexts& layouts, const std::vector<SpeechLine>& run, float line_height) {
  float total = 0;
  for (const auto& [block, first, end] : line_groups(run)) {
    total += height_of_lines(*layouts[block], first, end, line_height);
  }
  return total;
}

std::vector<SceneNumberSlot> scene_number_slots(float page_width, bool rtl) {
  // The first box ends at 36 + 61.2 = 97.2 and is set to its end, which keeps the number clear of
  // text that starts at 108. Mirroring changes only x; width and alignment stay.
  std::vector<SceneNumberSlot> slots{{36, 61.2f, LineAlign::End}, {page_width - 64.8f, 43.2f, LineAlign::Start}};
  if (rtl) {
    for (SceneNumberSlot& slot : slots) slot.x = mirrored_x(page_width, slot.x, slot.width);
  }
  return slots;
}

ShapeKey scene_number_key(const ScriptSettings& settings, const std::string& number, bool rtl,
                          const SceneNumberSlot& slot, float font_size) {
  // slot.x is left out because it affects where the number is placed, not how it is shaped.
  return ShapeKey{lang::localize_digits(settings.numerals == Numerals::Urdu, number), {}, rtl, slot.width,
                  slot.align, font_size};
}

// Gives two keys for each numbered block, in block order, and skips drama blocks and scripts with
// scene numbers off, as place_scene_numbers does. `page_width` and `font_size` must be those used
// for placement, or the keys will differ from the ones asked for there.
std::vector<ShapeKey> scene_number_keys(const Script& script, const BlockFlags& flags,
                                        const std::vector<std::optional<std::string>>& scene_number,
                                        float page_width, float font_size) {
  std::vector<ShapeKey> keys;
  if (!script.settings.scene_numbers) return keys;
  for (std::size_t b = 0; b < scene_number.size(); ++b) {
    if (!scene_number[b] || BlockFlags::has(flags.drama, b)) continue;
    const bool rtl = BlockFlags::has(flags.rtl, b);
    for (const SceneNumberSlot& slot : scene_number_slots(page_width, rtl)) {
      keys.push_back(scene_number_key(script.settings, *scene_number[b], rtl, slot, font_size));
    }
  }
  return keys;
}

}  // namespace qirt::typeset
