#pragma once
// The scene navigator's list: one row per scene with its number caption,
// and the small number caption itself.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// Size 11, at least 20 px wide; Urdu digits when `urdu_digits`; the
// primary text colour when highlighted, else the secondary text colour.
gui::Element caption_text(bool urdu_digits, std::string_view text, bool highlighted);

// The upper-cased place of a heading (its trimmed text when it has no
// place); empty for a blank heading.
std::string scene_row_title(std::string_view heading, const Vocabulary& vocabulary);

// Row e shows scene e's title (or `fallback` for a blank heading) beside its
// number; pressing it goes to that scene.
std::vector<gui::Element> scene_navigator_rows(const std::vector<SceneRef>& scenes,
                                               std::optional<std::size_t> highlighted, const Vocabulary& vocabulary,
                                               std::string_view fallback, const std::vector<std::string>& scene_numbers,
                                               bool urdu);

}  // namespace qirt::view
