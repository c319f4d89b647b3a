#pragma once
// Page labels, printed page numbers and page locks. A locked block starts a
// page that keeps its stored label; pages pushed in between locked pages get
// letter suffixes (12A, 12B, ...).

#include "qirt/core/model.hpp"
#include "qirt/layout/page_model.hpp"
#include "qirt/layout/shaping.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qirt {

struct PageLockEntry {
  std::uint64_t block = 0;  // the block that opens the page
  std::string label;
  bool continued = false;   // the page opens part-way through the block

  bool operator==(const PageLockEntry&) const = default;
};

std::ostream& operator<<(std::ostream&, const PageLockEntry&);

}  // namespace qirt

namespace qirt::typeset {

std::optional<std::size_t> page_of_block(const TypesetScript& typeset, std::size_t block);
// The page's label in ASCII digits, without a full stop, whatever the numerals.
std::optional<std::string> page_label_of_block(const TypesetScript& typeset, std::size_t block);
// What "Lock pages" stores: one entry per numbered page that holds text.
std::vector<PageLockEntry> page_locks(const TypesetScript& typeset);
// The printed number of pages[index]: "7." or "12A." in Western numerals,
// Extended Arabic-Indic digits without the full stop in Urdu numerals.
std::string page_number_text(const std::vector<Page>& pages, const ScriptSettings& settings, std::size_t index);

// Steps of a typesetting run, after pagination and the end mark.
void label_pages(std::vector<Page>& pages, const Script& script);
void number_pages(std::vector<Page>& pages, SharedTexts& layouts, const Script& script,
                  Typesetter& typesetter, float page_width);

}  // namespace qirt::typeset
