#pragma once
// Lists the main view builds from the scenes: the scene dots of the strip
// and the block indices of the scene headings.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/layout/page_model.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// Scenes per dot and the number of dots for `scenes` scenes: never more
// than 32 dots; no scenes, no dots.
struct SceneDotPlan {
  std::uint32_t step = 0, count = 0;
  bool operator==(const SceneDotPlan&) const = default;
};
SceneDotPlan scene_dot_plan(std::uint32_t scenes);

// Dot k stands for scenes k·step … k·step + step − 1 and goes to the first
// of them; the one holding `highlighted` is long and accented.
std::vector<gui::Element> scene_dots(std::uint32_t step, std::uint32_t count, std::optional<std::uint32_t> highlighted,
                                     bool urdu);

std::vector<std::size_t> collect_scene_heading_indices(const Script& script);

// Per block, the label of the page it starts on; "1" for a block not placed.
std::vector<std::string> collect_page_labels(const std::vector<std::size_t>& blocks, const TypesetScript& layout);
// The printable form of each shortcut ("⌘⇧F" as "Ctrl Shift F"), in order.
std::vector<std::string> collect_shortcut_labels(const std::vector<std::string>& shortcuts);

}  // namespace qirt::view
