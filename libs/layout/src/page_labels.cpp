/*
 * Gives pages their labels, reports which label each block landed on, and adds the printed number
 * to each page that shows one. A script's page locks pin labels to blocks: label_pages turns them
 * into labels, page_locks reads the resulting labels back as lock entries, and number_pages prints
 * them. label_pages has to run before number_pages, which reads page.label for both the text and
 * the choice to print. number_pages appends to the pages' items and to the shared layouts, so a
 * second run over the same pages would add a second number.
 */
#include "qirt/layout/page_labels.hpp"

#include "qirt/layout/repagination.hpp"

#include "qirt/core/lang.hpp"
#include "qirt/core/script.hpp"

#include <ostream>

namespace qirt {

std::ostream& operator<<(std::ostream& out, const PageLockEntry& e) {
  return out << "PageLockEntry { block: " << e.block << ", label: \"" << e.label
             << "\", continued: " << (e.continued ? "true" : "false") << " }";
}

}  // namespace qirt

namespace qirt::typeset {

// Both the block and the page stored for it are range-checked, so callers may index pages with the
// result.
std::optional<std::size_t> page_of_block(const TypesetScript& typeset, std::size_t block) {
  if (block >= typeset.block_pages.size()) return std::nullopt;
  const std::uint64_t page = typeset.block_pages[block];
  if (page >= typeset.pages.size()) return std::nullopt;
  return static_cast<std::size_t>(page);
}

std::optional<std::string> page_label_of_block(const TypesetScript& typeset, std::size_t block) {
  const auto page = page_of_block(typeset, block);
  if (!page) return std::nullopt;
  return Page::label_text(typeset.pages[*page]);
}

std::vector<PageLockEntry> page_locks(const TypesetScript& typeset) {
  std::vector<PageLockEntry> entries;
  for (const Page& page : typeset.pages) {
    if (!page.numbered) continue;
    for (const DisplayItem& item : page.items) {
      if (item.kind != DisplayItemKind::Text) continue;
      entries.push_back(PageLockEntry{item.index, Page::label_text(page), item.first_line != 0});
      break;
    }
  }
  return entries;
}

std::string page_number_text(const std::vector<Page>& pages, const ScriptSettings& settings, std::size_t index) {
  const Page& page = pages[index];
  if (settings.numerals == Numerals::Urdu) {
    return page.label ? lang::localize_digits(true, *page.label) : lang::format_number(true, page.number);
  }
  return Page::label_text(page) + ".";
}

void label_pages(std::vector<Page>& pages, const Script& script) {
  if (!script.has_page_locks()) return;
  // Seeds the count, so a first numbered page without a matching lock gets the suffix following
  // "0".
  std::string previous = "0";
  for (Page& page : pages) {
    if (!page.numbered) continue;
    std::optional<std::string> label;
    for (const DisplayItem& item : page.items) {
      if (item.kind != DisplayItemKind::Text || item.index >= script.blocks.size()) continue;
      const auto& lock = script.blocks[item.index].page_lock;
      if (!lock) continue;
      if (lock->continued == (item.first_line != 0)) {
        label = lock->label;
        break;
      }
    }
    if (!label) label = script::next_scene_suffix(previous);
    page.label = label;
    previous = *label;
  }
}

void number_pages(std::vector<Page>& pages, SharedTexts& layouts, const Script& script,
                  Typesetter& typesetter, float page_width) {
  std::vector<PageNumber> made;
  number_pages(pages, layouts, script, typesetter, page_width, {}, made);
}

void number_pages(std::vector<Page>& pages, SharedTexts& layouts, const Script& script,
                  Typesetter& typesetter, float page_width, std::vector<PageNumber> then,
                  std::vector<PageNumber>& made) {
  // Cleared before the early return, so made always matches pages in size, with null layouts where
  // nothing was numbered.
  made.assign(pages.size(), PageNumber{});
  if (script.settings.episode_header) return;
  const bool urdu = script.settings.language == Language::Urdu;
  // On a page 612 wide the box starts at 468 and ends at 540, leaving 72 at the right; Urdu
  // mirrors this.
  const float x = urdu ? 72.0f : page_width - 144.0f;
  const float width = 72, size = typesetter.setup().font_size;
  // The last run's number is taken over when it was shaped from what this
  // one would ask for, read from what it kept rather than from the layout,
  // which would cost a read of memory far apart for every page.
  auto shaped_as = [&](const PageNumber& n, const std::string& text) {
    return n.layout && n.urdu == urdu && n.size == size && n.text == text;
  };
  // The numbers the last run did not shape are shaped together, on the
  // pool when there are many (a long block's thousands of pages).
  std::vector<std::size_t> numbered;
  std::vector<ShapeKey> keys;
  std::vector<std::size_t> asked;  // the page each key is for
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const Page& page = pages[k];
    // A label overrides the number here: page 7 labelled "1" is skipped, page 1 labelled "5" is
    // printed.
    if (!page.numbered || (page.label ? *page.label == "1" : page.number == 1)) continue;  // "1" goes unprinted
    numbered.push_back(k);
    std::string text = page_number_text(pages, script.settings, k);
    if (k < then.size() && shaped_as(then[k], text)) {
      made[k] = std::move(then[k]);
    } else {
      // The key copies text before the next line moves it away.
      keys.push_back(ShapeKey{text, {}, urdu, width, LineAlign::End, size});
      made[k] = PageNumber{std::move(text), urdu, size, nullptr, 0};
      asked.push_back(k);
    }
  }
  std::vector<SharedText> shaped = typesetter.shape_all(keys);
  for (std::size_t j = 0; j < asked.size(); ++j) {
    PageNumber& number = made[asked[j]];
    number.layout = std::move(shaped[j]);
    number.top = number.layout->line_count() ? number.layout->line(0).top : 0.0f;
  }
  for (std::size_t k : numbered) {
    const PageNumber& number = made[k];
    layouts.push_back(number.layout);
    // Subtracting top puts the first line's top exactly at page_header_y, and the index is that of
    // the layout just pushed.
    pages[k].items.push_back(
        DisplayItem{DisplayItemKind::PageNumber, 0, layouts.size() - 1, 0, 1, x, page_header_y - number.top});
  }
}

}  // namespace qirt::typeset
