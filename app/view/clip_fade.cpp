/*
 * Lays a narrow gradient over the cut end of a label, so that the text runs out into its row's
 * fill. The row state passed in must be the one the row is drawn with, or the fade ends in a
 * visible edge of another colour.
 */
#include "app/view/clip_fade.hpp"

#include <numbers>

#include "app/ui/style.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {

gui::Element with_clip_fade(gui::Element element, bool fitted, RowState row, bool cut_at_left) {
  if (fitted) return element;
  const gui::Color colour = style::row_fill_colour(row.pressed, row.hovered, row.selected);
  // Angle 0 runs left to right: from the text towards a cut at the right.
  const float angle = cut_at_left ? std::numbers::pi_v<float> : 0.0f;
  gui::Container fade(gui::space(gui::Length::fill(), gui::Length::fill()));
  // The closure copies colour and angle, so it does not depend on this function's locals when the
  // style is asked for later.
  fade.width(gui::Length::fixed(18)).height(gui::Length::fill()).style([=](const gui::Theme&) {
    gui::ContainerStyle s;
    s.background = gui::Gradient{angle, {{0.0f, colour.with_alpha(0.0f)}, {1.0f, colour}}};
    return s;
  });
  gui::Container place{gui::Element(std::move(fade))};
  // Filling the label's whole area gives the alignment room to push the 18 px box to the cut edge.
  place.width(gui::Length::fill()).height(gui::Length::fill());
  place.align_x(cut_at_left ? gui::Alignment::Start : gui::Alignment::End);
  return gui::stack(std::move(element), std::move(place));
}

}  // namespace qirt::view
