#pragma once
// Pagination after an edit: the pages before the first changed unit are taken
// over from the previous run, pagination starts again there and stops as soon
// as it stands where the previous run stood at the start of a unit that did
// not change; the rest of the previous pages follow with their indices moved
// up to date. The result equals paginating from the first unit, item for item.

#include "qirt/core/model.hpp"
#include "qirt/layout/pagination.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qirt {

struct BlockChanges;

// The printed number of one page as a run shaped it: what it was shaped
// from (the text, direction and size), its layout, and the top of its line,
// so that the next run can take it over without reading the layout again.
struct PageNumber {
  std::string text;
  bool urdu = false;
  float size = 0;
  SharedText layout;  // none for a page without a number
  float top = 0;
};

// What pagination reads of one block, apart from its index.
struct PaginationInput {
  const ShapedText* layout = nullptr;  // the shared layout: the same one means the same lines
  BlockKind kind = BlockKind::Action;
  bool page_break_before = false;
  bool revised = false;  // revision asterisks: a revised block with visible text
  bool commercial_break = false;
  std::optional<PageLock> page_lock;
  std::uint8_t dual_column = 2;
  bool continued = false;
  bool rtl = false;
  bool drama = false;
  std::optional<std::string> scene_number;

  bool operator==(const PaginationInput&) const = default;
};

// What every page depends on.
struct PaginationContext {
  ScriptSettings settings;
  Vocabulary vocabulary;
  float page_width = 0, page_height = 0;
  float line_height = 0;
  float font_size = 0;
  std::size_t pages_before = 0;  // the title page, when the script has one

  bool operator==(const PaginationContext&) const = default;
};

// One pagination as it ended, kept for the next run to start from. Its pages
// and layouts are those of the run's finished result, which only ever adds to
// what pagination made (labels, and items and layouts after pagination's), so
// the memo keeps where pagination's part of each ended instead of a copy.
struct PaginationMemo {
  PaginationContext context;
  std::vector<PaginationUnit> units;
  ChunkedList<PaginationInput> inputs;   // one per block
  ChunkedList<UnitStart> starts;         // one per unit, then the end
  std::vector<std::string> scene_numbers;  // of the run's scene headings, in order
  // Per block: its scene number, for a heading; the next run's to start from.
  std::vector<std::optional<std::string>> block_scene_numbers;
  std::vector<std::size_t> page_items;   // per page pagination made: its items
  std::size_t layouts_end = 0;           // layouts up to pagination's last: blocks, title page, pagination's
  std::size_t base = 0;                  // layouts before pagination: blocks and title page
  // The finished result of the run; none until the run has finished.
  std::shared_ptr<const TypesetScript> result;
  // The run's block directions and automatic continued marks (before the
  // drama layout drops them), one per block, for the next run to take over
  // outside the blocks it changed.
  std::vector<bool> rtl, continued_cues;
  // Per page of the finished result: its printed number.
  std::vector<PageNumber> page_numbers;

  std::size_t page_count() const { return page_items.size(); }
  // Page p as pagination left it: its items but the furniture's, no label.
  Page page(std::size_t p) const;
};

}  // namespace qirt

namespace qirt::typeset {

ChunkedList<PaginationInput> pagination_inputs(const Script& script, const Paginator& paginator);

// Paginates `units` into `paginator`, whose pages before pagination (the
// title page) and layouts before pagination (blocks and title page) are in
// place, taking over what `memo` shows the edit left as it was (when its run
// finished); then `memo` holds this run, waiting for its finished result.
// `changes` tells the blocks that read as the memo's run read them, and
// `restyled` those of them outside the changed stretch that were shaped
// again or under other flags; `scene_numbers` are this run's heading numbers.
// `number_pages` taking over `then[k]`, the last run's number of page k,
// when page k prints the same number; `made` gets this run's, one per page.
void number_pages(std::vector<Page>& pages, SharedTexts& layouts, const Script& script,
                  Typesetter& typesetter, float page_width, std::vector<PageNumber> then,
                  std::vector<PageNumber>& made);

void repaginate(Paginator& paginator, std::vector<PaginationUnit> units, PaginationContext context,
                const BlockChanges& changes, const std::vector<std::size_t>& restyled,
                std::vector<std::string> scene_numbers, std::shared_ptr<PaginationMemo>& memo);

}  // namespace qirt::typeset
