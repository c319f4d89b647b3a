/*
 * Lays out the pages as a centred column in a scrollable, whose movements come back as
 * PagesScrolled. A page off screen or without a raster becomes an empty space of the same size, so
 * the column's height and the scroll offset do not depend on which pages are drawn.
 */
#include "app/shell/view.hpp"

#include "app/state/geometry.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/raster_cache.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::main {

gui::Element view(const App& app) {
  const float s = effective_zoom(app) * pixels_per_point;
  const float width = app.layout.page_width * s, height = app.layout.page_height * s;
  std::vector<gui::Element> pages;
  for (std::size_t i = 0; i < app.layout.pages.size(); ++i) {
    gui::Element page;
    // The index is tested first because app.pages can be shorter than the layout's list.
    if (i < app.pages.size() && app.pages[i].raster && main::page_on_screen(app, i)) {
      page = gui::page_image(i, app.pages[i].raster).width(gui::Length::fixed(width)).height(gui::Length::fixed(height));
    } else {
      page = gui::fixed_space(width, height);
    }
    pages.push_back(std::move(page));
  }
  gui::Flex column(gui::Axis::Vertical, std::move(pages));
  // The padding puts the same gap above the first page and below the last.
  column.spacing(page_gap).padding(gui::Padding{page_gap, 0, page_gap, 0}).align(gui::Alignment::Center).width(gui::Length::fill());
  return gui::scrollable<Message>(std::move(column))
      .id(gui::WidgetId("pages"))
      .on_scroll([](gui::Viewport v) -> Message { return msg::PagesScrolled{v}; });
}

}  // namespace qirt::main
