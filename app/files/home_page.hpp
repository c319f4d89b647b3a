#pragma once
// The miniature first page of a recent card, drawn with widgets in paper colours.

#include <string>
#include <string_view>
#include <vector>

#include "app/files/home_cards.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::home {

inline constexpr float kSheetWidth = 124.0f;
float sheet_height(Paper paper);

gui::Element card_page(bool urdu, const RecentCard& card);
gui::Element card_preview_lines(const std::vector<PreviewLine>& lines, float width, gui::Color ink, UrduFace face);
// The text cut to about `lines` lines of `width` pixels, ending in "…" when cut.
std::string clip_preview(std::string_view text, float width, std::size_t lines);

}  // namespace qirt::home
