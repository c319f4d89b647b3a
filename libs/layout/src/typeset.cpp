/*
 * Turns a script into finished pages and keeps enough from each run to make the next one cheap. A
 * run first finds which blocks changed, and returns the last result if neither they nor the title,
 * settings and vocabulary did. Otherwise it derives traits, units and flags, shapes the blocks,
 * paginates them and adds the title page, end mark, headers and revision labels. The typesetter
 * carries the shape memo, the pagination memo and the last run from one call to the next; lists
 * moved out of them are put back before the run ends, and they are reused only when their sizes
 * match the changes.
 */
#include "qirt/layout/typeset.hpp"

#include "qirt/layout/block_changes.hpp"
#include "qirt/layout/repagination.hpp"

#include "qirt/core/block_flags.hpp"
#include "qirt/core/drama.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"

#include <algorithm>
#include <cmath>

namespace qirt::typeset {

namespace {

// Measured from the first line's top, so an offset above it does not count: a top of 3 and a
// bottom of 33 give 30. A text without lines still takes one line's height.
float height_of(const ShapedText& t, float lh) {
  return t.layout.lines.empty() ? lh : t.layout.lines.back().bottom - t.layout.lines.front().top;
}
// Subtracted from the wanted top when an item is placed, so that the first line, and not the
// layout's origin, lands there.
float first_top(const ShapedText& t) { return t.layout.lines.empty() ? 0.0f : t.layout.lines.front().top; }
float first_baseline(const ShapedText& t) {
  return t.layout.lines.empty() ? 0.0f : t.layout.lines.front().baseline;
}
// At least one, in step with `height_of`, which gives an empty text the height of a line.
std::uint64_t shown_lines(const ShapedText& t) { return std::max<std::uint64_t>(1, t.line_count()); }

LineAlign line_align(std::optional<Align> align) {
  // A field with no alignment set is centred.
  if (!align) return LineAlign::Center;
  switch (*align) {
    case Align::Start: return LineAlign::Start;
    case Align::Center: return LineAlign::Center;
    case Align::End: return LineAlign::End;
  }
  return LineAlign::Center;
}

bool is_urdu(const Script& script) { return script.settings.language == Language::Urdu; }

// How a title page field is shaped and where it goes: a standard field
// (title, credit, ...) in the column from the top, followed by its blank
// lines; any other at `x`, in the block at the foot of the page.
struct TitleShape {
  std::size_t field = 0;
  ShapeKey key;
  // Also tells the two groups apart: a value, even 0, marks a standard field, and none marks a
  // field for the foot of the page.
  std::optional<float> blank_lines;
  float x = 0;
};

// The title page's fields in the order they are laid out: the standard
// fields in their order, then the others in the script's.
std::vector<TitleShape> title_shapes(const Script& script, float font_size, float page_width) {
  const auto& fields = script.title.fields;
  std::vector<TitleShape> out;
  // With every field hidden, or none at all, the list stays empty and `title_page` adds no page.
  if (std::none_of(fields.begin(), fields.end(), [](const TitleField& f) { return !f.hidden; })) return out;
  struct Standard {
    const char* key;
    float blank_lines;
  };
  // The order here is the order down the page, and each number is the count of blank lines left
  // under that field.
  static constexpr Standard standard[] = {{"title", 4}, {"credit", 1}, {"author", 2},
                                          {"authors", 2}, {"source", 0}, {"episode title", 0}};
  auto rtl_of = [&](const TitleField& field) {
    switch (lang::base_direction(field.value)) {
      case BaseDirection::RightToLeft: return true;
      case BaseDirection::LeftToRight: return false;
      // Text without a direction of its own, such as a bare number, follows the script's language.
      case BaseDirection::Neutral: return is_urdu(script);
    }
    return false;
  };
  auto size_of = [&](const TitleField& f) { return f.size ? static_cast<float>(*f.size) : font_size; };
  for (const Standard& s : standard) {
    // Takes the first visible field with this key, ignoring ASCII case, and stops. The second loop
    // skips standard keys altogether, so a repeated key is laid out once.
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const TitleField& f = fields[k];
      if (f.hidden || !text::ascii_iequal(f.key, s.key)) continue;
      // Leaves 72 on both sides: on a page 612 wide the column is 468, running from 72 to 540.
      out.push_back(TitleShape{k,
                               ShapeKey{f.value, f.marks, rtl_of(f), page_width - 144, line_align(f.align), size_of(f)},
                               s.blank_lines, 72});
      break;
    }
  }
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const TitleField& f = fields[k];
    if (f.hidden) continue;
    if (std::any_of(std::begin(standard), std::end(standard),
                    [&](const Standard& s) { return text::ascii_iequal(f.key, s.key); })) {
      continue;
    }
    const bool rtl = rtl_of(f);
    // Only an explicit centre or end alignment gets the full column. Fields with start or no
    // alignment share the narrower one, 252 wide at 108, and are set from its start.
    const bool wide = f.align == Align::Center || f.align == Align::End;
    const float width = wide ? page_width - 144 : 252;
    const float x = wide ? 72.0f : 108.0f;
    out.push_back(TitleShape{k,
                             ShapeKey{f.value, f.marks, rtl, width, wide ? line_align(f.align) : LineAlign::Start,
                                      size_of(f)},
                             std::nullopt, rtl ? mirrored_x(page_width, x, width) : x});
  }
  return out;
}

// Adds what stands around the paginated blocks. It holds references to the paginator and
// typesetter and so must not outlive them. `title_page` is called before pagination; the other
// methods need the finished pages.
struct Furnisher {
  const Script& script;
  Typesetter& typesetter;
  Paginator& paginator;
  float lh;

  // Returns the index of the text in `paginator.layouts`. Display items carry this index, so one
  // layout can be shown on many pages.
  std::size_t add(SharedText t) { return paginator.add_layout(std::move(t)); }
  SharedText shape(const std::string& text, const std::vector<Mark>& marks, bool rtl, float width,
                   LineAlign align, float size) {
    return typesetter.shape(text, marks, rtl, width, align, size);
  }
  Page& last_page() {
    if (paginator.pages.empty()) paginator.push_page();  // a page is always open
    return paginator.pages.back();
  }

  // Pushes an unnumbered page ahead of the script's own. Fields with `blank_lines` run down from a
  // fixed top; the rest are shaped in the same pass but placed afterwards, because their total
  // height decides where they begin.
  void title_page() {
    const std::vector<TitleShape> shapes = title_shapes(script, typesetter.setup().font_size, paginator.page_width);
    if (shapes.empty()) return;
    Page title;
    title.numbered = false;
    title.number = 0;
    paginator.pages.push_back(title);
    auto place = [&](std::size_t index, const SharedText& shaped, float x, float t) {
      const std::size_t layout = add(shaped);
      paginator.pages.back().items.push_back(DisplayItem{DisplayItemKind::TitleField, index, layout, 0,
                                                         shown_lines(*shaped), x, t - first_top(*shaped)});
    };
    auto shaped_of = [&](const TitleShape& s) {
      return shape(s.key.text, s.key.marks, s.key.rtl, s.key.width, s.key.align, s.key.font_size);
    };
    float t = 216;
    std::vector<std::pair<const TitleShape*, SharedText>> others;
    for (const TitleShape& s : shapes) {
      auto shaped = shaped_of(s);
      if (s.blank_lines) {
        place(s.field, shaped, 72, t);
        // With lines and a title 12 high, a title at 216 puts the next field at 216 + 12 + 4 * 12
        // = 276.
        t += height_of(*shaped, lh) + *s.blank_lines * lh;
      } else {
        others.emplace_back(&s, std::move(shaped));
      }
    }
    if (others.empty()) return;
    // One line separates neighbouring fields, so there is one gap fewer than fields; the early
    // return above keeps the subtraction from wrapping. Three fields of 12 with 12-high lines need
    // 24 + 36 = 60, and the block starts that far above the bottom margin.
    float total = lh * static_cast<float>(others.size() - 1);
    for (const auto& [s, shaped] : others) total += height_of(*shaped, lh);
    t = paginator.page_height - paginator.bottom - total;
    for (const auto& [s, shaped] : others) {
      place(s->field, shaped, s->x, t);
      t += height_of(*shaped, lh) + lh;
    }
  }

  void end_mark() {
    const auto& blocks = script.blocks;
    std::optional<std::size_t> last;
    // Testing before the decrement lets an unsigned index run down to 0 without wrapping. Blank
    // blocks at the end are passed over, so the last block with text decides.
    for (std::size_t k = blocks.size(); k-- > 0;) {
      if (!text::trim(blocks[k].text).empty()) {
        last = k;
        break;
      }
    }
    // The mark is added only if that block takes the drama layout; the size test guards against a
    // flag list shorter than the blocks.
    if (!last || !(*last < paginator.flags.drama.size() && paginator.flags.drama[*last])) return;
    if (drama::is_end_mark(blocks[*last])) return;
    const float pw = paginator.page_width;
    // On a page 612 wide this is (8.5 - 1.5) * 72 = 504. Placed at 612 - 54 - 504 = 54, the mark
    // is centred between equal margins.
    const float width = (pw / 72 - 1.5f) * 72;
    auto shaped = shape("ختم شد", {}, true, width, LineAlign::Center, typesetter.setup().font_size);
    const float h = height_of(*shaped, lh);
    float t = paginator.y + 2 * lh;
    // The mark goes two lines below the last text, or to the top of a new page when it would cross
    // the bottom margin. Adding a page is why this runs before pages are labelled and numbered.
    if (t + h > paginator.page_height - paginator.bottom) {
      paginator.push_page();
      t = paginator.top;
    }
    const std::size_t layout = add(shaped);
    last_page().items.push_back(DisplayItem{DisplayItemKind::EndMark, 0, layout, 0, shown_lines(*shaped),
                                            pw - 54 - width, t - first_top(*shaped)});
    paginator.y = t + h;
  }

  void drama_header() {
    auto& pages = paginator.pages;
    const bool urdu = is_urdu(script);
    const float pw = paginator.page_width;
    std::string title;
    if (auto value = script.title.field_value("title")) {
      // Joins the title's words with single spaces, so line breaks and repeated blanks in the
      // field do not reach the header. It steps by decoded characters because white space can take
      // more than one byte.
      std::string_view rest = *value;
      while (true) {
        rest = text::trim_start(rest);
        if (rest.empty()) break;
        std::size_t at = 0;
        while (at < rest.size()) {
          std::size_t next = at;
          if (text::is_white_space(text::decode(rest, next))) break;
          at = next;
        }
        if (!title.empty()) title += ' ';
        title.append(rest.substr(0, at));
        rest = rest.substr(at);
      }
    }
    std::string episode;
    const auto label = script.title.episode_label();
    const auto episode_title = script.title.episode_title();
    if (label && episode_title) {
      episode = std::string(*label) + ": " + std::string(*episode_title);
    } else if (label) {
      episode = std::string(*label);
    } else if (episode_title) {
      episode = std::string(*episode_title);
    }
    const std::string scene_word = urdu ? "سین" : "Scene";
    const auto scenes = page_scenes(pages, script);
    const float size = typesetter.setup().font_size;
    std::optional<std::size_t> title_layout, episode_layout;
    for (std::size_t k = 0; k < pages.size(); ++k) {
      // Goes by the label and not by the position in the list, since a title page shifts
      // positions. It therefore needs labels that are already final.
      if (!pages[k].numbered || Page::label_text(pages[k]) == "1") continue;
      const std::string page_text = page_number_text(pages, script.settings, k);
      std::string piece = page_text;
      // The scene's number is put before the page number only when the page has a scene and that
      // scene has a number.
      if (const auto scene = scenes[k]; scene && *scene < paginator.scene_number.size() &&
                                        paginator.scene_number[*scene]) {
        const std::string number =
            lang::localize_digits(script.settings.numerals == Numerals::Urdu, *paginator.scene_number[*scene]);
        piece = scene_word + " " + number + "  ·  " + page_text;
      }
      const std::size_t page_layout = add(shape(piece, {}, urdu, infinite_width, LineAlign::Start, size));
      // Title and episode read the same on every page, so they are shaped once, at the first page
      // that shows them, and their layout index is reused. The page piece is shaped anew for each
      // page.
      if (!title_layout && !title.empty()) title_layout = add(shape(title, {}, urdu, infinite_width, LineAlign::Start, size));
      if (!episode_layout && !episode.empty()) {
        episode_layout = add(shape(episode, {}, urdu, infinite_width, LineAlign::Start, size));
      }
      auto full = [&](std::optional<std::size_t> l) {
        return l ? paginator.layouts[*l]->layout.full_width : 0.0f;
      };
      const float tw = full(title_layout), ew = full(episode_layout), pwid = full(page_layout);
      // The bounds keep the episode two line heights clear of the title and of the page piece; an
      // absent neighbour takes no room.
      const float lb = 72 + (tw > 0 ? tw + 2 * lh : 0.0f);
      const float rb = pw - 72 - (pwid > 0 ? pwid + 2 * lh : 0.0f);
      float title_x = 72;
      float episode_x = std::min(std::max(lb, rb - ew), std::max(lb, (pw - ew) / 2));
      float page_x = pw - 72 - pwid;
      // Positions are worked out for left-to-right order and then mirrored, each with its own
      // width.
      if (urdu) {
        title_x = mirrored_x(pw, title_x, tw);
        episode_x = mirrored_x(pw, episode_x, ew);
        page_x = mirrored_x(pw, page_x, pwid);
      }
      const ShapedText& pp = *paginator.layouts[page_layout];
      // Distance from the page piece's top to its baseline. Every piece is shifted to put its
      // first baseline there, so scripts with different ascents line up.
      const float a = pp.line_count() ? pp.line(0).baseline - pp.line(0).top : 0.0f;
      auto place = [&](std::optional<std::size_t> l, float x) {
        if (!l || paginator.layouts[*l]->line_count() == 0) return;
        const float y = paginator.header_y + a - first_baseline(*paginator.layouts[*l]);
        pages[k].items.push_back(DisplayItem{DisplayItemKind::HeaderPiece, 0, *l, 0, 1, x, y});
      };
      place(title_layout, title_x);
      place(episode_layout, episode_x);
      place(page_layout, page_x);
    }
  }

  void revision_label() {
    const std::uint8_t level = script.settings.revision;
    if (level == 0) return;
    const bool urdu = is_urdu(script);
    // 324 is 108 + 216, the left offset plus the label's width, so the Urdu label stands as far
    // from the right edge as the other does from the left.
    const float x = urdu ? paginator.page_width - 324 : 108.0f;
    // Moves down a line and a half when the episode header is on, because both start from
    // `header_y`.
    const float t = paginator.header_y + (script.settings.episode_header ? 1.5f * lh : 0.0f);
    std::optional<std::size_t> layout;
    for (Page& page : paginator.pages) {
      // Only pages that already hold a revision mark get the label, so the marks must be in place
      // first. The label is shaped at the first such page and shared by the others.
      if (std::none_of(page.items.begin(), page.items.end(),
                       [](const DisplayItem& i) { return i.kind == DisplayItemKind::RevisionMark; })) {
        continue;
      }
      if (!layout) {
        layout = add(shape(heading::revision_label(level, urdu), {}, urdu, 216, LineAlign::Start,
                           typesetter.setup().font_size));
      }
      page.items.push_back(DisplayItem{DisplayItemKind::RevisionLabel, 0, *layout, 0, 1, x,
                                       t - first_top(*paginator.layouts[*layout])});
    }
  }
};

}  // namespace

namespace {

// Groups blocks for pagination in one pass. A cue takes the parentheticals, dialogue and lyrics
// right after it as a speech; any other block stands alone. Ends are exclusive, and every block
// falls in one unit, in order.
std::vector<PaginationUnit> units_of(const std::vector<BlockTraits>& blocks) {
  std::vector<PaginationUnit> units;
  const std::size_t n = blocks.size();
  units.reserve(n);
  std::size_t i = 0;
  auto in_speech = [](BlockKind k) {
    return k == BlockKind::Parenthetical || k == BlockKind::Dialogue || k == BlockKind::Lyric;
  };
  while (i < n) {
    if (blocks[i].kind != BlockKind::Character) {
      units.emplace_back(PaginationUnit::Single{i});
      ++i;
      continue;
    }
    std::size_t e = i + 1;
    while (e < n && in_speech(blocks[e].kind)) ++e;
    // A cue with nothing spoken after it is an ordinary single block, even when it is marked dual.
    if (e == i + 1) {
      units.emplace_back(PaginationUnit::Single{i});
    } else if (!units.empty() && blocks[i].dual &&
               std::holds_alternative<PaginationUnit::Speech>(units.back().value)) {
      // A dual cue joins the speech directly before it: cue 0, dialogue 1, dual cue 2 and dialogue
      // 3 become `Dual{0, 2, 2, 4}`. The last unit is then no longer a speech, so a third dual cue
      // in a row starts a new one.
      const auto before = std::get<PaginationUnit::Speech>(units.back().value);
      units.back() = PaginationUnit::Dual{before.cue, before.end, i, e};
    } else {
      units.emplace_back(PaginationUnit::Speech{i, e});
    }
    i = e;
  }
  return units;
}

// The traits of every block: the last run's outside the changed stretch
// (when `changes` was found against its blocks), worked out again inside it.
std::vector<BlockTraits> block_traits(const Script& script, const BlockChanges& changes,
                                      std::vector<BlockTraits> then) {
  const std::size_t n = script.blocks.size();
  // If the kept list does not fit the changes, its indices mean nothing here and every block is
  // read again.
  if (then.size() != changes.old_count || changes.count != n) {
    then.clear();
    for (const Block& block : script.blocks) then.push_back(BlockTraits::of(block));
    return then;
  }
  const std::size_t front = changes.front, back = changes.back;
  // With 10 old blocks, 11 new, `front` 3 and `back` 5, old traits 3 and 4 are erased and those of
  // new blocks 3 to 5 go in their place.
  const auto old_end = then.begin() + static_cast<std::ptrdiff_t>(changes.old_count - back);
  then.erase(then.begin() + static_cast<std::ptrdiff_t>(front), old_end);
  std::vector<BlockTraits> stretch;
  for (std::size_t b = front; b < n - back; ++b) stretch.push_back(BlockTraits::of(script.blocks[b]));
  then.insert(then.begin() + static_cast<std::ptrdiff_t>(front), stretch.begin(), stretch.end());
  return then;
}

// Each scene heading's number, as `Script::scene_numbers` gives them, and
// per block the number of the heading it is (none for other blocks), made
// from the last run's list when `changes` was found against its blocks.
// Without numbers set by hand, the headings count from 1.
std::vector<std::string> scene_numbers_of(const Script& script, const std::vector<BlockTraits>& traits,
                                          const BlockChanges& changes,
                                          std::vector<std::optional<std::string>>& per_block) {
  const bool by_hand = std::any_of(traits.begin(), traits.end(), [](const BlockTraits& t) { return t.own_scene_number; });
  std::vector<std::string> numbers;
  if (by_hand) numbers = script.scene_numbers();
  const std::size_t n = traits.size();
  if (per_block.size() == changes.old_count && changes.count == n) {
    // Outside the changed stretch, blocks other than headings have none.
    const auto first = per_block.begin() + static_cast<std::ptrdiff_t>(changes.front);
    const auto old_end = per_block.begin() + static_cast<std::ptrdiff_t>(changes.old_count - changes.back);
    const std::size_t stretch = n - changes.front - changes.back;
    // A stretch of unchanged length is cleared in place; any other length has to shift the entries
    // behind it.
    if (static_cast<std::size_t>(old_end - first) == stretch) {
      std::fill(first, old_end, std::nullopt);
    } else {
      per_block.insert(per_block.erase(first, old_end), stretch, std::nullopt);
    }
  } else {
    per_block.assign(n, std::nullopt);
  }
  // Every heading is visited, not just those in the stretch, because one added early renumbers all
  // that follow. Comparing first avoids rewriting numbers that still hold.
  for (std::size_t b = 0, next = 0; b < n; ++b) {
    if (traits[b].kind != BlockKind::SceneHeading) continue;
    if (!by_hand) numbers.push_back(std::to_string(next + 1));
    // Headings beyond the end of the list are left without a number.
    if (next >= numbers.size()) {
      per_block[b].reset();
    } else if (per_block[b] != numbers[next]) {
      per_block[b] = numbers[next];
    }
    ++next;
  }
  return numbers;
}

}  // namespace

std::vector<PaginationUnit> pagination_units(const std::vector<Block>& blocks) {
  std::vector<BlockTraits> traits;
  traits.reserve(blocks.size());
  for (const Block& block : blocks) traits.push_back(BlockTraits::of(block));
  return units_of(traits);
}

// Gives each numbered page the scene it opens in: the one still running from before, or a heading
// that is the page's first text. If page 1 opens with heading 0 and holds heading 7 further down,
// it gets 0, and a page 2 opening in the middle of that scene gets 7.
std::vector<std::optional<std::size_t>> page_scenes(const std::vector<Page>& pages, const Script& script) {
  std::vector<std::optional<std::size_t>> out;
  std::optional<std::size_t> current;
  auto is_heading = [&](std::uint64_t index) {
    return index < script.blocks.size() && script.blocks[index].kind == BlockKind::SceneHeading;
  };
  for (const Page& page : pages) {
    if (!page.numbered) {
      out.emplace_back(std::nullopt);
      continue;
    }
    std::optional<std::size_t> entry = current;
    bool first_text = true;
    for (const DisplayItem& item : page.items) {
      if (item.kind != DisplayItemKind::Text) continue;
      // `first_line == 0` accepts only the start of a heading, not the rest of one broken over
      // from the page before.
      if (first_text && is_heading(item.index) && item.first_line == 0) entry = item.index;
      first_text = false;
      if (is_heading(item.index)) current = item.index;
    }
    out.push_back(entry);
  }
  return out;
}

namespace {

// The last run's block directions and continued marks, and how its blocks
// stand against this run's.
struct PreviousFlags {
  // These refer to the caller's changes and the pagination memo's lists, so they are good only
  // until the memo is written again after pagination.
  const BlockChanges& changes;
  const std::vector<bool>& rtl;
  const std::vector<bool>& continued_cues;
};

// The flags of the blocks outside the changed stretch as the last run had
// them, moved to this run's indices; those inside left false.
std::vector<bool> kept_flags(const std::vector<bool>& old, const BlockChanges& c) {
  // Equal counts need no moving, so here the stretch keeps its old values and is not reset to
  // false.
  if (c.count == c.old_count) return old;  // the stretch is worked out again
  std::vector<bool> out(c.count, false);
  std::copy(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(c.front), out.begin());
  // Copied from the end backwards, since the tail is what moved. With `front` 2, `back` 3 and 6
  // blocks grown to 7, old flags 3 to 5 become 4 to 6, and 2 and 3 stay false.
  std::copy(old.end() - static_cast<std::ptrdiff_t>(c.back), old.end(),
            out.end() - static_cast<std::ptrdiff_t>(c.back));
  return out;
}

// Directions and continued marks of every block. After an edit only the
// stretch the edit can reach is worked out: the cue before the changed
// blocks for directions (a cue reads the block after it), and the scenes
// holding the changed blocks for continued marks (each scene starts afresh).
void directions_and_cues(const Script& script, const PreviousFlags* previous, std::vector<bool>& rtl,
                         std::vector<bool>& cues) {
  const std::size_t n = script.blocks.size();
  if (!previous) {
    rtl = drama::block_directions(script);
    cues = script.continued_cues();
    return;
  }
  const BlockChanges& c = previous->changes;
  rtl = kept_flags(previous->rtl, c);
  // Starts one block early, unless the change is at the very start, to take in the cue that reads
  // the first changed block.
  drama::block_directions_between(script, c.front > 0 ? c.front - 1 : 0, n - c.back, rtl);
  cues = kept_flags(previous->continued_cues, c);
  const auto heading = [&](std::size_t i) { return script.blocks[i].kind == BlockKind::SceneHeading; };
  // Clamped because `front` equals `n` when blocks were only removed from the end. With headings
  // at 0, 10 and 20 and blocks 12 and 13 changed, the walks back and forward give the range 10 to
  // 20.
  std::size_t from = std::min(c.front, n > 0 ? n - 1 : 0);
  while (from > 0 && !heading(from)) --from;
  std::size_t to = n - c.back;
  while (to < n && !heading(to)) ++to;
  script::continued_cues_between(script, from, to, cues);
}

BlockFlags block_flags(const Script& script, const std::vector<PaginationUnit>& units, const PreviousFlags* previous,
                       std::vector<bool>& cues) {
  const std::size_t n = script.blocks.size();
  BlockFlags flags;
  // 2 means outside a dual pair; 0 and 1 are the left and right columns.
  flags.dual_column.assign(n, 2);
  for (const auto& unit : units) {
    if (const auto* dual = std::get_if<PaginationUnit::Dual>(&unit.value)) {
      for (std::size_t b = dual->left_start; b < dual->left_end; ++b) flags.dual_column[b] = 0;
      for (std::size_t b = dual->right_start; b < dual->right_end; ++b) flags.dual_column[b] = 1;
    }
  }
  directions_and_cues(script, previous, flags.rtl, cues);
  // A copy: the drama layout clears some of these below, while `cues` stays as worked out, because
  // the next run starts from it.
  flags.continued = cues;
  if (!drama::is_drama(script)) {  // no block takes the drama layout
    flags.drama.assign(n, false);
    return flags;
  }
  std::vector<bool> in_dual(n);
  for (std::size_t b = 0; b < n; ++b) in_dual[b] = flags.dual_column[b] != 2;
  flags.drama = drama::urdu_layout_flags(script, flags.rtl, in_dual);
  flags.drama.resize(n, false);
  for (std::size_t b = 0; b < n; ++b) {
    // Blocks in the drama layout carry no continued mark.
    if (flags.drama[b]) flags.continued[b] = false;
  }
  return flags;
}

// The drama scene headers; none at all, rather than one empty entry per
// block, when no block takes the drama layout.
std::vector<std::optional<DramaSceneHeader>> drama_headers(const Script& script, const BlockFlags& flags) {
  if (!drama::is_drama(script) || std::none_of(flags.drama.begin(), flags.drama.end(), [](bool f) { return f; })) return {};
  return drama::scene_headers(script, flags.drama);
}

// A dual pair taller than an empty page's body could only run off the page:
// such a pair is set as its two speeches, one after the other, which break
// across pages like any speech. Whether any pair was split.
bool split_tall_pairs(std::vector<PaginationUnit>& units, const SharedTexts& layouts,
                      PageSize page, float line_height) {
  // Adds up block heights alone, without any spacing between blocks.
  auto column_height = [&](std::size_t from, std::size_t to) {
    float h = 0;
    for (std::size_t b = from; b < to; ++b) h += height_of(*layouts[b], line_height);
    return h;
  };
  auto too_tall = [&](const PaginationUnit& unit) {
    const auto* dual = std::get_if<PaginationUnit::Dual>(&unit.value);
    // The taller column decides, measured from the top margin of an empty page.
    return dual && page_top + std::max(column_height(dual->left_start, dual->left_end),
                                       column_height(dual->right_start, dual->right_end)) >
                       page.height - page_bottom;
  };
  // When no pair is too tall, the units stay untouched and the caller skips the second shaping.
  if (std::none_of(units.begin(), units.end(), too_tall)) return false;
  std::vector<PaginationUnit> out;
  out.reserve(units.size() + 8);
  for (const PaginationUnit& unit : units) {
    if (too_tall(unit)) {
      const auto& dual = std::get<PaginationUnit::Dual>(unit.value);
      // The left speech comes first, so the units still follow block order.
      out.emplace_back(PaginationUnit::Speech{dual.left_start, dual.left_end});
      out.emplace_back(PaginationUnit::Speech{dual.right_start, dual.right_end});
    } else {
      out.push_back(unit);
    }
  }
  units = std::move(out);
  return true;
}

}  // namespace

namespace {

// Whether a run would read the same title, settings and words as the last one.
bool reads_frame_as_last_run(const Script& script, const LastRun& last) {
  return last.settings == script.settings && last.title == script.title && last.vocabulary == script.vocabulary;
}

// The last run's flags, when they were worked out under the same settings
// for the blocks `changes` was found against.
std::optional<PreviousFlags> previous_flags(const Script& script, Typesetter& typesetter,
                                            const BlockChanges& changes) {
  // The memo must belong to the very result the last run returned, and its lists and the shaped
  // blocks must have the old count. Failing any of these, flags are worked out for the whole
  // script.
  const auto& last = typesetter.last_run();
  const auto& memo = typesetter.pagination_memo();
  if (!last || last->settings != script.settings || !memo || memo->result != last->result ||
      memo->rtl.size() != changes.old_count || memo->continued_cues.size() != changes.old_count ||
      typesetter.shape_memo().blocks.size() != changes.old_count) {
    return std::nullopt;
  }
  return PreviousFlags{changes, memo->rtl, memo->continued_cues};
}

}  // namespace

TypesetScript typeset_script(const Script& script, Typesetter& typesetter) {
  // Returns a copy of the whole result; `typeset_shared` hands out the shared one instead.
  return *typeset_shared(script, typesetter);
}

TypesetScript typeset_script(const Script& script, Typesetter& typesetter, const KnownBlocks& known) {
  return *typeset_shared(script, typesetter, known);
}

std::shared_ptr<const TypesetScript> typeset_shared(const Script& script, Typesetter& typesetter) {
  return typeset_shared(script, typesetter, KnownBlocks{});
}

std::shared_ptr<const TypesetScript> typeset_shared(const Script& script, Typesetter& typesetter,
                                                    const KnownBlocks& known) {
  const std::size_t n = script.blocks.size();
  // A run under the same settings as the last leaves the Urdu setup as it is.
  typesetter.use_urdu_setup(script.settings.urdu_face, script.settings.urdu_spacing);
  // A reference into the shape memo, which shaping later fills with this run's blocks, so the
  // comparison has to come before it.
  const std::vector<ShapedBlock>& then = typesetter.shape_memo().blocks;
  const auto& last = typesetter.last_run();
  // The caller's changes are taken only if they start from the stamp of the last run and agree
  // with both block counts; a stamp of 0 does not match. Otherwise the blocks are compared one
  // with another.
  const bool known_holds = last && last->blocks_stamp != 0 && known.since == last->blocks_stamp && known.changes &&
                           known.changes->old_count == then.size() && known.changes->count == n;
  const BlockChanges changes = known_holds ? *known.changes : typeset::block_changes(then, script.blocks);
  if (last && reads_frame_as_last_run(script, *last) && changes.none()) {
    // The old result now stands for the caller's newer stamp as well, so changes counted from that
    // stamp can be used next time.
    last->blocks_stamp = known.stamp;
    return last->result;
  }
  set_up_urdu_faces_ahead(script, typesetter);
  // Has to precede `shape_blocks`, because it checks the size of the shape memo's block list
  // against the old count.
  const std::optional<PreviousFlags> previous = previous_flags(script, typesetter, changes);
  typesetter.begin_run();
  const PageSize page = page_size(script.settings.paper);
  const float lh = typesetter.setup().font_size * typesetter.setup().latin_line_height;

  // Moved out of the memo to spare a copy, and given back once the pagination units and page locks
  // have been read from it.
  std::vector<BlockTraits> traits = block_traits(script, changes, std::move(typesetter.shape_memo().traits));
  auto units = units_of(traits);
  std::vector<bool> cues;
  BlockFlags flags = block_flags(script, units, previous ? &*previous : nullptr, cues);
  auto headers = drama_headers(script, flags);

  std::vector<std::optional<std::string>> scene_number;
  if (typesetter.pagination_memo()) scene_number = std::move(typesetter.pagination_memo()->block_scene_numbers);
  std::vector<std::string> numbers = scene_numbers_of(script, traits, changes, scene_number);

  TypesetScript out;
  SharedTexts layouts;
  // A first run lays its title page out together with the blocks (on the
  // pool, its Urdu too), and the scene numbers pagination places once the
  // blocks' own layouts are made.
  std::vector<ShapeKey> title_keys, number_keys;
  // An empty cache marks a first run; later ones leave both key lists empty.
  if (typesetter.cache_size() == 0) {
    for (TitleShape& s : title_shapes(script, typesetter.setup().font_size, page.width)) {
      title_keys.push_back(std::move(s.key));
    }
    number_keys = scene_number_keys(script, flags, scene_number, page.width, typesetter.setup().font_size);
  }
  std::vector<std::size_t> restyled = shape_blocks(script, flags, page.width, headers, changes, typesetter,
                                                   out.block_maps, layouts, title_keys, number_keys);
  if (split_tall_pairs(units, layouts, page, lh)) {
    // The split speeches take the ordinary columns, so their blocks are
    // shaped again at those widths; the others come from the cache. The
    // shape memo now holds this run's blocks.
    flags = block_flags(script, units, previous ? &*previous : nullptr, cues);
    headers = drama_headers(script, flags);
    for (std::size_t b : shape_blocks(script, flags, page.width, headers, BlockChanges::unchanged(n), typesetter,
                                      out.block_maps, layouts)) {
      // Blocks from both passes are passed on to `repaginate`.
      restyled.push_back(b);
    }
  }

  // Read before `traits` is moved into the memo on the next line.
  const bool page_locks = std::any_of(traits.begin(), traits.end(), [](const BlockTraits& t) { return t.page_lock; });
  typesetter.shape_memo().traits = std::move(traits);

  // Flags, layouts and scene numbers belong to the paginator from here on; later steps read them
  // through it.
  Paginator paginator(script, typesetter, std::move(flags), std::move(layouts), std::move(scene_number), page, lh);
  paginator.y = 0;
  Furnisher furnish{script, typesetter, paginator, lh};
  furnish.title_page();
  const PaginationContext context{script.settings, script.vocabulary, page.width, page.height, lh,
                                  typesetter.setup().font_size, 0};
  // A reference to the typesetter's own pointer, which may still be null on a first run.
  // `repaginate` receives it, and the lines after rely on it being set.
  std::shared_ptr<PaginationMemo>& memo = typesetter.pagination_memo();
  std::vector<PageNumber> numbers_then;
  // Last run's page numbers are taken out before the memo is handed on, for `number_pages` to
  // compare or reuse.
  if (memo) numbers_then = std::move(memo->page_numbers);
  repaginate(paginator, std::move(units), context, changes, restyled, std::move(numbers), memo);
  memo->rtl = paginator.flags.rtl;
  // The unmodified marks are stored, not `flags.continued`, from which the drama layout has
  // removed some.
  memo->continued_cues = std::move(cues);
  furnish.end_mark();
  // Labels come after the last page has been added and before the headers, which read them.
  if (page_locks) label_pages(paginator.pages, script);
  if (script.settings.episode_header) {
    furnish.drama_header();
  } else {
    number_pages(paginator.pages, paginator.layouts, script, typesetter, page.width, std::move(numbers_then),
                 memo->page_numbers);
  }
  furnish.revision_label();
  memo->block_scene_numbers = std::move(paginator.scene_number);

  // Records the first page a block's text appears on: one broken over pages 4 and 5 gives 4. These
  // are positions in `pages`, so a title page counts, and blocks without a text item stay
  // `not_placed`.
  out.block_pages.assign(n, not_placed);
  for (std::size_t p = 0; p < paginator.pages.size(); ++p) {
    for (const DisplayItem& item : paginator.pages[p].items) {
      if (item.kind == DisplayItemKind::Text && item.index < n && out.block_pages[item.index] == not_placed) {
        out.block_pages[item.index] = p;
      }
    }
  }
  out.field_maps = title_field_maps(script.title);
  out.layouts = std::move(paginator.layouts);
  out.pages = std::move(paginator.pages);
  out.page_width = page.width;
  out.page_height = page.height;
  out.top = page_top;
  out.bottom = page_bottom;
  out.header_y = page_header_y;
  auto finished = std::make_shared<const TypesetScript>(std::move(out));
  // The memo and the last run hold the same pointer; `previous_flags` compares the two to tell
  // that they belong together.
  typesetter.pagination_memo()->result = finished;
  typesetter.prune_cache();
  typesetter.last_run() =
      std::make_shared<LastRun>(LastRun{script.title, script.settings, script.vocabulary, finished, known.stamp});
  return finished;
}

ShapedText shape_watermark(Typesetter& typesetter, const std::string& text) {
  const std::string t(text::trim(text));
  // Neutral text is set left to right here, whatever the script's language.
  const bool rtl = lang::base_direction(t) == BaseDirection::RightToLeft;
  // The infinite width prevents wrapping, and an alpha of 26 out of 255 is about a tenth.
  return typesetter.build_layout(t, {}, rtl, infinite_width, LineAlign::Start, 72, Rgba{0, 0, 0, 26});
}

std::optional<AffineTransform> watermark_transform(float page_width, float page_height, const ShapedText& watermark) {
  const double w_text = watermark.layout.width;
  // Written as a negation so that a NaN width is refused too.
  if (!(w_text > 0) || watermark.line_count() == 0) return std::nullopt;
  const double w = page_width, h = page_height;
  const double height = watermark.layout.lines.back().bottom - watermark.layout.lines.front().top;
  const double diagonal = std::sqrt(w * w + h * h);
  // Scales the text to 78% of the page's diagonal but does not enlarge it. A 612 by 792 page has a
  // diagonal of about 1001, so a text 1000 wide is scaled by about 0.78 and one 500 wide stays at
  // 1.
  const double s = std::min(diagonal * 0.78 / w_text, 1.0);
  // The angle of the page's diagonal, about 52 degrees at 612 by 792.
  const double theta = std::atan(h / w);
  const double cos_t = std::cos(theta), sin_t = std::sin(theta);
  AffineTransform m;
  // A point maps to (a x + c y + e, b x + d y + f). With y growing downwards, the negative `b`
  // makes the text rise to the right.
  m.a = s * cos_t;
  m.b = -s * sin_t;
  m.c = s * sin_t;
  m.d = s * cos_t;
  // Places the centre of the text's box, (`w_text` / 2, `height` / 2), on the centre of the page
  // after scaling and turning.
  m.e = w / 2 - (s / 2) * (w_text * cos_t + height * sin_t);
  m.f = h / 2 - (s / 2) * (height * cos_t - w_text * sin_t);
  return m;
}

}  // namespace qirt::typeset
