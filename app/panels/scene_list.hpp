#pragma once
// The sidebar's scene list: a row per scene heading with its number, place,
// details and page, the drop markers between rows, and only the rows near
// the visible part built (spacers stand for the rest, so the scrollbar is
// that of the whole list).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/scene_row_view.hpp"
#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// `pages`: the scene's length; none while it waits for the rest of the layout.
SceneRowText scene_row_text(const App& app, std::size_t heading_block, std::optional<float> pages, bool highlighted);

// The 4 px marker before row `index` (index = count: after the last row).
gui::Element scene_drop_marker(const App& app, std::size_t index);

gui::Element view_scene_list(const App& app);

}  // namespace qirt::view
