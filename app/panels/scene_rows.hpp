#pragma once
// The heights of the sidebar's scene rows, shared by the list that draws
// them and the drag that finds its drop slot between them.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "app/state/app.hpp"

namespace qirt::view {

inline constexpr float scene_row_gap = 4, colour_picker_room = 32;
inline constexpr const char* scene_list_id = "scene-list";

// The script's scenes, as `Script::scenes` gives them, from the headings the
// editor's figures keep (no walk over every block).
std::vector<SceneRef> scene_refs(const Editor& editor);

// `view::scene_row_heights` of the editor's scenes, kept while the figures
// hold the same list of headings and the vocabulary is the same.
std::shared_ptr<const std::vector<float>> scene_list_heights(const Editor& editor);

// The rows' heights (view::scene_row_heights) with the colour picker's room
// below the row whose picker is open; the second from the rows' heights
// without it, for a caller that has them already.
std::vector<float> scene_drop_heights(const App& app);
std::vector<float> scene_drop_heights(const App& app, std::vector<float> row_heights);
// The scroll offset at which the scene list shows row `row` whole, from the
// list's offset and visible height; none when it shows it already or has
// not reported its height yet.
std::optional<float> scene_row_into_view(const std::vector<float>& heights, std::size_t row, float offset,
                                         float viewport);

// The first row whose middle lies below y, or the row count.
std::size_t scene_drop_slot(const std::vector<float>& heights, float y);

// `typeset::scene_page_lengths(ts, headings)` for rows first .. last only
// (inclusive, within the list): the same lengths, read from the rows shown
// and the placed heading after them rather than from every scene.
std::vector<float> scene_lengths_of_rows(const TypesetScript& ts, const std::vector<std::size_t>& headings,
                                         std::size_t first, std::size_t last);

}  // namespace qirt::view
