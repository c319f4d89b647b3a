#include "qirt/layout/repagination.hpp"

#include "qirt/layout/block_changes.hpp"

#include "qirt/core/drama.hpp"
#include "qirt/core/text.hpp"

#include <algorithm>
#include <cstddef>

namespace qirt::typeset {

namespace {

std::size_t last_block(const PaginationUnit& unit) {
  return std::visit(
      [](const auto& u) -> std::size_t {
        using T = std::decay_t<decltype(u)>;
        if constexpr (std::is_same_v<T, PaginationUnit::Single>) return u.block;
        else if constexpr (std::is_same_v<T, PaginationUnit::Speech>) return u.end - 1;
        else return u.right_end - 1;
      },
      unit.value);
}

std::size_t moved(std::size_t index, std::ptrdiff_t by) {
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(index) + by);
}

PaginationUnit shifted(const PaginationUnit& unit, std::ptrdiff_t by) {
  return std::visit(
      [&](const auto& u) -> PaginationUnit {
        using T = std::decay_t<decltype(u)>;
        if constexpr (std::is_same_v<T, PaginationUnit::Single>) {
          return PaginationUnit::Single{moved(u.block, by)};
        } else if constexpr (std::is_same_v<T, PaginationUnit::Speech>) {
          return PaginationUnit::Speech{moved(u.cue, by), moved(u.end, by)};
        } else {
          return PaginationUnit::Dual{moved(u.left_start, by), moved(u.left_end, by), moved(u.right_start, by),
                                      moved(u.right_end, by)};
        }
      },
      unit.value);
}

// How this run's inputs stand against the last run's: `front` leading ones
// are equal at the same index, and `back` trailing ones; front + back is at
// most the shorter count.
struct SameInputs {
  std::size_t front = 0, back = 0;
};

SameInputs compare_inputs(const ChunkedList<PaginationInput>& now, const ChunkedList<PaginationInput>& then) {
  const std::size_t n_min = std::min(now.size(), then.size());
  SameInputs same;
  while (same.front < n_min && now[same.front] == then[same.front]) ++same.front;
  while (same.back < n_min - same.front && now[now.size() - 1 - same.back] == then[then.size() - 1 - same.back]) {
    ++same.back;
  }
  return same;
}

PaginationInput input_of(const Script& script, const Paginator& paginator, std::size_t b) {
  const Block& block = script.blocks[b];
  PaginationInput in;
  in.layout = paginator.layouts[b].get();
  in.kind = block.kind;
  in.page_break_before = block.page_break_before;
  in.revised = block.revision.has_value() && !text::trim(block.text).empty();
  in.commercial_break = drama::is_commercial_break(block);
  in.page_lock = block.page_lock;
  in.dual_column = b < paginator.flags.dual_column.size() ? paginator.flags.dual_column[b] : 2;
  in.continued = BlockFlags::has(paginator.flags.continued, b);
  in.rtl = BlockFlags::has(paginator.flags.rtl, b);
  in.drama = BlockFlags::has(paginator.flags.drama, b);
  if (b < paginator.scene_number.size()) in.scene_number = paginator.scene_number[b];
  return in;
}

// Brings what block b's input holds of more than the block itself (its
// layout, flags and scene number) up to date; whether anything changed.
bool refresh_input(const Paginator& paginator, std::size_t b, PaginationInput& in) {
  const std::optional<std::string> no_number;
  bool changed = false;
  auto update = [&](auto& field, const auto& value) {
    if (field == value) return;
    field = value;
    changed = true;
  };
  update(in.layout, paginator.layouts[b].get());
  update(in.dual_column, b < paginator.flags.dual_column.size() ? paginator.flags.dual_column[b] : std::uint8_t{2});
  update(in.continued, BlockFlags::has(paginator.flags.continued, b));
  update(in.rtl, BlockFlags::has(paginator.flags.rtl, b));
  update(in.drama, BlockFlags::has(paginator.flags.drama, b));
  update(in.scene_number, b < paginator.scene_number.size() ? paginator.scene_number[b] : no_number);
  return changed;
}

// Whether every heading outside the changed stretch keeps its scene number:
// the same numbers in order. (With as many headings as before and the same
// ones outside the stretch, each of those keeps its place among them.)
bool scene_numbers_kept(const PaginationMemo& old, const std::vector<std::string>& numbers) {
  return numbers == old.scene_numbers;
}

// The inputs after an edit: the last run's, sharing their chunks, with the
// changed stretch made again. Of the blocks that read as they did, only
// those whose layout, flags or scene number may have changed are brought up
// to date: those `restyled`, or every one when scene numbers moved. The
// blocks of the stretch count as changed.
ChunkedList<PaginationInput> inputs_after_edit(const Paginator& paginator, const BlockChanges& changes,
                                               const std::vector<std::size_t>& restyled, bool numbers_kept,
                                               const ChunkedList<PaginationInput>& then, SameInputs& same) {
  const std::size_t n = changes.count, front = changes.front, back = changes.back;
  ChunkedList<PaginationInput> inputs;
  inputs.append(then, 0, front);
  for (std::size_t b = front; b < n - back; ++b) inputs.push_back(input_of(paginator.script, paginator, b));
  inputs.append(then, then.size() - back, then.size());
  same = SameInputs{front, back};
  auto refresh = [&](std::size_t b) {
    PaginationInput in = inputs[b];
    if (!refresh_input(paginator, b, in)) return;
    inputs.set(b, std::move(in));
    if (b < front) same.front = std::min(same.front, b);
    if (b >= n - back) same.back = std::min(same.back, n - 1 - b);
  };
  if (numbers_kept) {
    for (std::size_t b : restyled) refresh(b);
  } else {
    for (std::size_t b = 0; b < front; ++b) refresh(b);
    for (std::size_t b = n - back; b < n; ++b) refresh(b);
  }
  return inputs;
}

// One resumed run: the previous run, and how its indices map to this one's.
struct Resume {
  Paginator& paginator;
  const std::vector<PaginationUnit>& units;
  const PaginationMemo& old;
  std::size_t old_blocks = 0;     // blocks the previous run read: its first layouts
  SameInputs same;
  std::size_t base = 0;           // this run's layouts before pagination
  std::size_t first_changed = 0;  // blocks before it are the same, at the same index
  std::size_t same_units = 0;     // leading units that are the same
  std::size_t same_tail = 0;      // trailing units that are the same, moved by `block_shift`
  std::ptrdiff_t block_shift = 0;

  void compare() {
    const std::size_t n_new = paginator.script.blocks.size(), n_old = old_blocks;
    first_changed = same.front;
    const std::size_t u_min = std::min(units.size(), old.units.size());
    while (same_units < u_min && units[same_units] == old.units[same_units] &&
           last_block(units[same_units]) < first_changed) {
      ++same_units;
    }
    const std::size_t same_blocks = same.back;
    block_shift = static_cast<std::ptrdiff_t>(n_new) - static_cast<std::ptrdiff_t>(n_old);
    while (same_tail < u_min - same_units) {
      const PaginationUnit& unit = units[units.size() - 1 - same_tail];
      if (unit.first_block() < n_new - same_blocks) break;
      if (!(unit == shifted(old.units[old.units.size() - 1 - same_tail], block_shift))) break;
      ++same_tail;
    }
  }

  // The pages and state before unit `r`, which is not past the changed ones.
  void restore(std::size_t r) {
    const UnitStart& at = old.starts[r];
    // With as many layouts before pagination as before, every index stays.
    const bool same_places = base == old.base;
    auto layout_of = [&](std::size_t l) { return l < old_blocks ? l : l - old.base + base; };
    const auto& old_layouts = old.result->layouts;
    for (std::size_t p = old.context.pages_before; p < at.pages; ++p) {
      Page page = old.page(p);
      if (p + 1 == at.pages) page.items.resize(at.items);
      if (!same_places) {
        for (DisplayItem& item : page.items) item.layout = layout_of(item.layout);
      }
      paginator.pages.push_back(std::move(page));
    }
    paginator.layouts.append(old_layouts, old.base, at.layouts);
    auto state_of = [&](UnitStart s) {
      s.layouts = layout_of(s.layouts);
      if (s.star_layout) s.star_layout = layout_of(*s.star_layout);
      return s;
    };
    if (same_places) {
      paginator.unit_starts.append(old.starts, 0, r);
    } else {
      for (std::size_t k = 0; k < r; ++k) paginator.unit_starts.push_back(state_of(old.starts[k]));
    }
    paginator.star_layout = state_of(at).star_layout;
    paginator.y = at.y;
  }

  std::size_t old_unit(std::size_t j) const { return j + old.units.size() - units.size(); }

  // Whether pagination, about to place unit j, stands where the previous run
  // stood before the same unit, with the same units still to come.
  bool converged(std::size_t j) const {
    if (j - 1 < units.size() - same_tail) return false;
    const UnitStart& then = old.starts[old_unit(j)];
    const UnitStart now = paginator.state();
    return now.y == then.y && now.holds_text == then.holds_text &&
           now.star_layout.has_value() == then.star_layout.has_value();
  }

  // Everything the previous run placed from unit j on, moved to this run's indices.
  void take_over(std::size_t j) {
    const std::size_t from = old_unit(j);
    const UnitStart& then = old.starts[from];
    const UnitStart now = paginator.state();
    const std::optional<std::size_t> star = paginator.star_layout;
    auto layout_of = [&](std::size_t l) -> std::size_t {
      if (l < old_blocks) return moved(l, block_shift);
      if (l >= then.layouts) return l - then.layouts + now.layouts;
      return *star;  // made before: only the revision asterisk is shared
    };
    // Pagination stands where it stood, over the same blocks and layouts:
    // what follows keeps every index. (A layout made before unit j that a
    // later unit uses is the revision asterisk, which both runs hold.)
    const bool same_places = block_shift == 0 && now.pages == then.pages && now.items == then.items &&
                             now.layouts == then.layouts && star == then.star_layout;
    auto move_items = [&](auto first, auto last, Page& into) {
      if (same_places) {
        into.items.insert(into.items.end(), first, last);
        return;
      }
      for (auto it = first; it != last; ++it) {
        DisplayItem item = *it;
        item.index = moved(item.index, block_shift);
        item.layout = layout_of(item.layout);
        into.items.push_back(item);
      }
    };
    const auto& old_pages = old.result->pages;
    const auto& old_layouts = old.result->layouts;
    // Pagination's own items of old page p.
    auto items_of = [&](std::size_t p) {
      const auto first = old_pages[p].items.begin();
      return std::pair{first, first + static_cast<std::ptrdiff_t>(old.page_items[p])};
    };
    const auto [current_first, current_end] = items_of(then.pages - 1);
    move_items(current_first + static_cast<std::ptrdiff_t>(then.items), current_end, paginator.pages.back());
    std::uint32_t number = paginator.pages.back().number;
    for (std::size_t p = then.pages; p < old.page_count(); ++p) {
      Page page;
      page.numbered = true;
      page.number = ++number;
      const auto [first, end] = items_of(p);
      page.items.reserve(old_pages[p].items.size());
      move_items(first, end, page);
      paginator.pages.push_back(std::move(page));
    }
    paginator.layouts.append(old_layouts, then.layouts, old.layouts_end);
    if (same_places) paginator.unit_starts.append(old.starts, from, old.starts.size());
    for (std::size_t k = same_places ? old.starts.size() : from; k < old.starts.size(); ++k) {
      UnitStart s = old.starts[k];
      if (s.pages == then.pages) s.items = s.items - then.items + now.items;
      s.pages = s.pages - then.pages + now.pages;
      s.layouts = s.layouts - then.layouts + now.layouts;
      if (s.star_layout) s.star_layout = layout_of(*s.star_layout);
      paginator.unit_starts.push_back(s);
    }
    paginator.star_layout = paginator.unit_starts.back().star_layout;
    paginator.y = paginator.unit_starts.back().y;
  }

  void run() {
    compare();
    const bool unchanged = same_units == units.size() && units.size() == old.units.size();
    // The unit before the first changed one looks ahead at it, so it is placed again.
    const std::size_t r = unchanged ? units.size() : (same_units > 0 ? same_units - 1 : 0);
    if (r == 0) {
      paginator.push_page();
      paginator.y = paginator.top;
    } else {
      restore(r);
    }
    const std::size_t stopped = paginator.place_units(units, r, [&](std::size_t j) { return converged(j); });
    if (stopped < units.size()) take_over(stopped);
  }
};

}  // namespace

}  // namespace qirt::typeset

namespace qirt {

Page PaginationMemo::page(std::size_t p) const {
  const Page& finished = result->pages[p];
  Page page;
  page.number = finished.number;
  page.numbered = finished.numbered;
  // Room for the furniture the run adds to the page again (its number, labels).
  page.items.reserve(finished.items.size());
  page.items.assign(finished.items.begin(), finished.items.begin() + static_cast<std::ptrdiff_t>(page_items[p]));
  return page;
}

}  // namespace qirt

namespace qirt::typeset {

ChunkedList<PaginationInput> pagination_inputs(const Script& script, const Paginator& paginator) {
  ChunkedList<PaginationInput> inputs;
  for (std::size_t b = 0; b < script.blocks.size(); ++b) inputs.push_back(input_of(script, paginator, b));
  return inputs;
}

void repaginate(Paginator& paginator, std::vector<PaginationUnit> units, PaginationContext context,
                const BlockChanges& changes, const std::vector<std::size_t>& restyled,
                std::vector<std::string> scene_numbers, std::shared_ptr<PaginationMemo>& memo) {
  context.pages_before = paginator.pages.size();
  const std::size_t base = paginator.layouts.size();
  paginator.unit_starts.clear();
  ChunkedList<PaginationInput> inputs;
  if (memo && memo->result && memo->context == context) {
    const std::size_t old_blocks = memo->inputs.size();
    SameInputs same;
    if (changes.old_count == old_blocks && changes.count == paginator.script.blocks.size()) {
      const bool numbers_kept = scene_numbers_kept(*memo, scene_numbers);
      inputs = inputs_after_edit(paginator, changes, restyled, numbers_kept, memo->inputs, same);
    } else {
      inputs = pagination_inputs(paginator.script, paginator);
      same = compare_inputs(inputs, memo->inputs);
    }
    Resume{paginator, units, *memo, old_blocks, same, base}.run();
  } else {
    inputs = pagination_inputs(paginator.script, paginator);
    paginator.paginate(units);
  }
  auto next = std::make_shared<PaginationMemo>();
  next->context = std::move(context);
  next->units = std::move(units);
  next->inputs = std::move(inputs);
  next->scene_numbers = std::move(scene_numbers);
  next->starts = std::move(paginator.unit_starts);
  paginator.unit_starts.clear();
  next->page_items.reserve(paginator.pages.size());
  for (const Page& page : paginator.pages) next->page_items.push_back(page.items.size());
  next->layouts_end = paginator.layouts.size();
  next->base = base;
  memo = std::move(next);
}

}  // namespace qirt::typeset
