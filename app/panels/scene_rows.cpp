#include "app/panels/scene_rows.hpp"

#include "app/view/collectors.hpp"

namespace qirt::view {

std::vector<float> scene_drop_heights(const App& app) {
  const Script& script = app.editor.script;
  std::vector<float> heights = scene_row_heights(script.scenes(), script.vocabulary);
  if (!app.scene_menu) return heights;
  std::size_t ordinal = 0;
  const auto& blocks = app.editor.script.blocks;
  for (std::size_t i = 0; i < blocks.size() && ordinal < heights.size(); ++i) {
    if (blocks[i].kind != BlockKind::SceneHeading) continue;
    if (i == *app.scene_menu) heights[ordinal] += colour_picker_room;
    ++ordinal;
  }
  return heights;
}

std::size_t scene_drop_slot(const std::vector<float>& heights, float y) {
  float top = scene_row_gap;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    if (y < top + heights[i] / 2) return i;
    top += heights[i] + scene_row_gap;
  }
  return heights.size();
}

}  // namespace qirt::view
