#pragma once
// The change-element entries of the context menu: one per block kind, named
// in the interface language, with its Ctrl-digit shortcut.

#include <span>
#include <string_view>
#include <vector>

#include "app/ui/context_menu_item.hpp"
#include "qirt/core/model.hpp"

namespace qirt::view {

// The kind's name in the interface language ("Dialogue", "مکالمہ").
std::string_view kind_name(BlockKind kind, bool urdu);
// `label_template` holds "{kind}" where the name goes ("Make it {kind}").
std::vector<ContextMenuItem> kind_labels(std::span<const BlockKind> kinds, bool urdu, std::string_view label_template);

}  // namespace qirt::view
