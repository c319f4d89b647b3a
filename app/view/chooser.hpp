#pragma once
// The New-script chooser: six templates as cards with a miniature page, a
// name and a line of description, in rows of three.

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/ui/primitives.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

enum class TemplateKind : std::uint8_t {
  Screenplay = 0, ShortFilm = 1, TvSeries = 2, UrduScript = 3, UrduDramaSerial = 4, BilingualScript = 5
};
inline constexpr std::size_t kTemplateCount = 6;

std::string_view template_name(TemplateKind kind, bool urdu);
std::string_view template_description(TemplateKind kind, bool urdu);

// The bars of the kind's miniature page; an unknown kind gets the screenplay's.
std::vector<ui::ThumbnailLine> template_thumbnail_lines(TemplateKind kind);
gui::Element template_thumbnail(TemplateKind kind, float width);

struct CardContext {
  float page_width = 78, area_height = 142;
  bool urdu = false;
  std::size_t highlight = 0;  // the highlighted card's position
  std::size_t columns = 3;
};
// Smaller miniatures when the page area is under 900 px high.
CardContext chooser_sizes(float viewport_height, bool urdu, std::size_t highlight);

std::vector<gui::Element> new_script_templates(const std::vector<TemplateKind>& row, std::size_t row_index,
                                               const CardContext& context);
gui::Element template_rows(const std::vector<TemplateKind>& kinds, std::size_t columns, const CardContext& context);

}  // namespace qirt::view
