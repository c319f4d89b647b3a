/*
 * Lays the suggestion list over the pages. completion_popup defers the work to a responsive
 * callback, which builds the rows and asks completion_popup_origin for their place in the size on
 * offer. The callback owns the spec, so the caller's data may go away.
 */
#include "app/view/completion_popup.hpp"

#include <algorithm>

#include "app/ui/style.hpp"
#include "app/view/kind_menu.hpp"
#include "app/view/responsive_layout.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {

gui::Point completion_popup_origin(const CompletionPopupSpec& spec, float offered_width) {
  // Page points become view pixels: an anchor of 100 at scale 1.5, on a page starting 200 pixels
  // in, gives 150 + 200 = 350.
  const float caret_x = spec.anchor_x * spec.scale + pages_left_edge(offered_width, spec.page_width);
  return {completion_popup_left(offered_width, spec.width, caret_x, spec.rtl), std::max(spec.top, 8.0f)};
}

gui::Element completion_popup(CompletionPopupSpec spec) {
  return gui::responsive([spec = std::move(spec)](gui::Size offered) -> gui::Element {
    gui::Flex column(gui::Axis::Vertical, {});
    column.spacing(1).width(gui::Length::fill());
    column = completion_rows(spec.rows, 0, spec.highlighted, spec.urdu, std::move(column));
    gui::Container box{gui::Element(std::move(column))};
    // The sheets' raised box: surface, edge line, radius 16 and the deep shadow.
    box.width(gui::Length::fixed(spec.width)).padding(5).style(style::modal_sheet);
    const gui::Point at = completion_popup_origin(spec, offered.width);
    gui::Container place{gui::Element(std::move(box))};
    place.width(gui::Length::fill()).height(gui::Length::fill());
    place.align_x(gui::Alignment::Start).align_y(gui::Alignment::Start);
    // The position is given as top and left padding, since the outer box fills the view.
    place.padding(gui::Padding{at.y, 0, 0, at.x});
    return place;
  });
}

}  // namespace qirt::view
