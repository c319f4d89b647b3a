#pragma once
// The two pop-up lists over the pages: the change-element menu (one row per
// block kind, with its Ctrl-digit badge) and the completion rows (the
// highlighted suggestion marked with the Tab sign).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt::view {

// The nine kinds in menu order.
std::vector<std::uint8_t> element_kind_entries();

// Appends a row per kind; entry i (counted from `first`) carries "Ctrl {i+1}".
gui::Flex element_kind_buttons(const std::vector<std::uint8_t>& kinds, std::size_t first, BlockKind current,
                               bool urdu, gui::Flex column);

// The id of the Tab-sign badge of the highlighted completion.
inline constexpr std::string_view kTabBadgeId = "tab-sign";

// Appends a row per suggestion; only the highlighted one carries the Tab sign.
gui::Flex completion_rows(const std::vector<std::string>& suggestions, std::size_t first, std::size_t highlighted,
                          bool urdu, gui::Flex column);

}  // namespace qirt::view

namespace qirt::context {

// Adds `Character` to the suggested kinds unless the block is one or the list holds it.
void suggest_character_kind(const Block& block, std::vector<BlockKind>& kinds);

}  // namespace qirt::context
