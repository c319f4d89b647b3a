/*
 * Builds the scrolling column of page boxes. pages_view makes one PageBoxFacts for each page of
 * the layout and passes it with page_box to gui::lazy, so a box is drawn from its record and not
 * from the App. Pages off the screen still get a box of full size, which keeps the column's height
 * and the scroll offsets independent of which images are there. Scrolling goes back out as a
 * PagesScrolled message.
 */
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
#include "qirt/gui/lazy.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {
namespace {

// Also the padding above the first page and at both sides. visible_page_window takes the same 32
// off the scroll offset, so the two have to agree.
inline constexpr float gap = 32.0f;

gui::Color ink_of(const PageTint& tint) {
  return gui::Color{tint.ink.r / 255.0f, tint.ink.g / 255.0f, tint.ink.b / 255.0f, 1.0f};
}

// Everything one page's box shows: the image (none off the screen), the
// overlay's share of the marks with the caret's colour, and the sizes. A box
// whose facts are equal to the last pass's is kept whole, not built again.
struct PageBoxFacts {
  std::shared_ptr<const gui::PageRaster> raster;
  // The defaulted equality compares the raster by address, so this number is what shows a redraw
  // into the same object.
  std::uint64_t raster_version = 0;
  PageOverlay overlay;
  float width = 0, height = 0;
  bool operator==(const PageBoxFacts&) const = default;
};

PageBoxFacts page_box_facts(const App& app, const PagesViewInput& in, std::size_t i) {
  PageBoxFacts f;
  // The index is checked against app.pages as well, because the caller counts app.layout.pages.
  if (i < app.pages.size() && app.pages[i].raster && main::page_on_screen(app, i)) {
    f.raster = app.pages[i].raster;
    f.raster_version = f.raster->version;
  }
  f.overlay = PageOverlay{overlay::marks_on(in, i), i, std::nullopt, in.scale};
  if (app.page_tint.on) f.overlay.caret_color = ink_of(app.page_tint);
  f.width = in.page_width;
  f.height = in.page_height;
  return f;
}

// Whatever this draws has to come from the record: a value read elsewhere could change without the
// box being built again.
gui::Element page_box(const PageBoxFacts& f) {
  gui::Element image;
  if (f.raster) {
    image = gui::page_image(f.overlay.page, f.raster)
                .width(gui::Length::fixed(f.width))
                .height(gui::Length::fixed(f.height));
  } else {
    image = gui::fixed_space(f.width, f.height);
  }
  gui::Stack layers(std::vector<gui::Element>{});
  layers.push(std::move(image)).push(overlay::page_overlay(f.overlay, f.width, f.height));
  return layers;
}

}  // namespace

gui::Element pages_view(const App& app, const PagesViewInput& in, float offered_width) {
  std::vector<gui::Element> boxes;
  boxes.reserve(app.layout.pages.size());
  for (std::size_t i = 0; i < app.layout.pages.size(); ++i) boxes.push_back(gui::lazy(page_box_facts(app, in, i), page_box));
  gui::Flex column(gui::Axis::Vertical, std::move(boxes));
  column.spacing(gap).padding(gui::Padding{gap, gap, in.bottom_padding, gap});
  const float least = in.page_width + 2 * gap;
  // With pages 800 wide, least is 864: an offered 1000 is used whole with the page centred, while
  // an offered 600 still gives 864 and the column scrolls sideways.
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
      .report_at_rest()
      .on_scroll([](gui::Viewport v) -> Message { return msg::PagesScrolled{v}; });
}

}  // namespace qirt::view
