#pragma once
// The checks panel: the script's gentle warnings, grouped under the scene
// each occurs in; a warning goes to its place, and one about a name spelled
// two ways can make the two one character.

#include <optional>
#include <vector>

#include "app/state/app.hpp"
#include "qirt/core/checks.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The findings of the open script in block order, measured against its laid-out pages.
std::vector<Finding> script_findings(const App& app);
// The block index of the scene heading a block stands under; none before the first heading.
std::optional<std::size_t> scene_start_of(const std::vector<std::size_t>& scene_starts, std::size_t block);
gui::Element view_checks_panel(const App& app);

}  // namespace qirt::view
