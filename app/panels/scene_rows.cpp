#include "app/panels/scene_rows.hpp"

#include <algorithm>

#include "app/view/collectors.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::view {

std::vector<SceneRef> scene_refs(const Editor& editor) {
  const std::vector<std::size_t>& headings = editor::figures(editor).scenes;
  std::vector<SceneRef> out;
  out.reserve(headings.size());
  for (std::size_t i : headings) out.push_back({editor.script.blocks[i].text, i, out.size() + 1});
  return out;
}

std::shared_ptr<const std::vector<float>> scene_list_heights(const Editor& editor) {
  // The heights read the headings' texts and the vocabulary alone. The list
  // of headings held here cannot be handed out again for another while kept.
  struct Kept {
    std::shared_ptr<const std::vector<std::string>> headings;
    Vocabulary vocabulary;
    std::shared_ptr<const std::vector<float>> heights;
  };
  thread_local Kept kept;
  const stats::ScriptFigures& figures = editor::figures(editor);
  if (!kept.heights || kept.headings != figures.headings || kept.vocabulary != editor.script.vocabulary)
    kept = Kept{figures.headings, editor.script.vocabulary,
                std::make_shared<const std::vector<float>>(scene_row_heights(scene_refs(editor), editor.script.vocabulary))};
  return kept.heights;
}

std::vector<float> scene_drop_heights(const App& app) { return scene_drop_heights(app, *scene_list_heights(app.editor)); }

std::vector<float> scene_drop_heights(const App& app, std::vector<float> heights) {
  if (!app.scene_menu) return heights;
  const std::vector<std::size_t>& headings = editor::figures(app.editor).scenes;
  const auto open = std::lower_bound(headings.begin(), headings.end(), *app.scene_menu);
  if (open != headings.end() && *open == *app.scene_menu) heights[std::size_t(open - headings.begin())] += colour_picker_room;
  return heights;
}

std::optional<float> scene_row_into_view(const std::vector<float>& heights, std::size_t row, float offset,
                                         float viewport) {
  if (row >= heights.size() || !(viewport > 0)) return std::nullopt;
  // Each row has its drop marker above it; the marker shows with the row.
  float top = 0;
  for (std::size_t i = 0; i < row; ++i) top += scene_row_gap + heights[i];
  const float bottom = top + scene_row_gap + heights[row];
  if (top < offset) return top;
  if (bottom > offset + viewport) return std::max(std::min(top, bottom + scene_row_gap - viewport), 0.0f);
  return std::nullopt;
}

std::size_t scene_drop_slot(const std::vector<float>& heights, float y) {
  float top = scene_row_gap;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    if (y < top + heights[i] / 2) return i;
    top += heights[i] + scene_row_gap;
  }
  return heights.size();
}

std::vector<float> scene_lengths_of_rows(const TypesetScript& ts, const std::vector<std::size_t>& headings,
                                         std::size_t first, std::size_t last) {
  if (first > last || last >= headings.size()) return {};
  // A length runs to the next heading that has a place on the pages (the
  // script's end when none has), so the rows' list ends with that heading.
  std::size_t end = last + 1;
  while (end < headings.size() && !locate::caret_rect(ts, headings[end], 0)) ++end;
  const std::vector<std::size_t> rows(headings.begin() + std::ptrdiff_t(first),
                                      headings.begin() + std::ptrdiff_t(std::min(end + 1, headings.size())));
  std::vector<float> lengths = typeset::scene_page_lengths(ts, rows);
  lengths.resize(last - first + 1);
  return lengths;
}

}  // namespace qirt::view
