#include "app/view/pages_view.hpp"

#include <algorithm>
#include <cmath>

#include "app/state/messages/pages_view.hpp"
#include "app/state/raster_cache.hpp"
#include "app/ui/page_overlay.hpp"
#include "app/ui/style.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {
namespace {

inline constexpr float gap = 32.0f;

gui::Color ink_of(const PageTint& tint) {
  return gui::Color{tint.ink.r / 255.0f, tint.ink.g / 255.0f, tint.ink.b / 255.0f, 1.0f};
}

gui::Element page_box(const App& app, const PagesViewInput& in, std::size_t i) {
  gui::Element image;
  if (i < app.pages.size() && app.pages[i].raster && main::page_on_screen(app, i)) {
    image = gui::page_image(i, app.pages[i].raster)
                .width(gui::Length::fixed(in.page_width))
                .height(gui::Length::fixed(in.page_height));
  } else {
    image = gui::fixed_space(in.page_width, in.page_height);
  }
  PageOverlay overlay{overlay::marks_on(in, i), i, std::nullopt, in.scale};
  if (app.page_tint.on) overlay.caret_color = ink_of(app.page_tint);
  gui::Stack layers(std::vector<gui::Element>{});
  layers.push(std::move(image)).push(overlay::page_overlay(std::move(overlay), in.page_width, in.page_height));
  return gui::Container(gui::Element(std::move(layers)));
}

}  // namespace

gui::Element pages_view(const App& app, const PagesViewInput& in, float offered_width) {
  std::vector<gui::Element> boxes;
  for (std::size_t i = 0; i < app.layout.pages.size(); ++i) boxes.push_back(page_box(app, in, i));
  gui::Flex column(gui::Axis::Vertical, std::move(boxes));
  column.spacing(gap).padding(gui::Padding{gap, gap, in.bottom_padding, gap});
  const float least = in.page_width + 2 * gap;
  const float width = std::isnan(offered_width) ? least : std::max(least, offered_width);
  gui::Container centred{gui::Element(std::move(column))};
  centred.width(gui::Length::fixed(width)).center_x();
  const gui::ScrollbarSettings bar{6, 3, 6};
  return gui::scrollable<Message>(gui::Element(std::move(centred)))
      .id(gui::WidgetId("pages"))
      .direction(gui::ScrollDirection::Both)
      .scrollbar_width(bar.width)
      .scrollbar_margin(bar.margin)
      .scroller_width(bar.scroller_width)
      .horizontal_scrollbar(bar)
      .anchor(in.urdu ? gui::HorizontalAnchor::Right : gui::HorizontalAnchor::Left)
      .style(style::scrollable)
      .width(gui::Length::fill())
      .height(gui::Length::fill())
      .on_scroll([](gui::Viewport v) -> Message { return msg::PagesScrolled{v}; });
}

}  // namespace qirt::view
