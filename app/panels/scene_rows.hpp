#pragma once
// The heights of the sidebar's scene rows, shared by the list that draws
// them and the drag that finds its drop slot between them.

#include <cstddef>
#include <optional>
#include <vector>

#include "app/shell/app.hpp"

namespace qirt::view {

inline constexpr float scene_row_gap = 4, colour_picker_room = 32;

// The rows' heights (view::scene_row_heights) with the colour picker's room
// below the row whose picker is open.
std::vector<float> scene_drop_heights(const App& app);
// The first row whose middle lies below y, or the row count.
std::size_t scene_drop_slot(const std::vector<float>& heights, float y);

}  // namespace qirt::view
