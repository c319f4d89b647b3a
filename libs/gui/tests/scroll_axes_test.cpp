// Scrolling on both axes: a zoomed page wider and taller than its viewport.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::gui {
namespace {

using namespace testing;
using ::testing::ElementsAre;

const Color kRed = Color::rgb8(220, 30, 30), kBlue = Color::rgb8(30, 30, 220);

Element block(float w, float h, Color c) {
  return container(fixed_space(w, h)).style([c](const Theme&) {
    ContainerStyle s;
    s.background = c;
    return s;
  });
}

std::string report(Viewport v) {
  return "scroll " + std::to_string(static_cast<int>(v.absolute.x)) + " " +
         std::to_string(static_cast<int>(v.absolute.y));
}

// A 900 x 600 page, red on its left half and blue on its right, in a 300 x 200
// scrollable at the window's top left with 6-px bars 3 px in from the edges.
// It can scroll 600 px sideways and 400 px down.
Element page_in_scrollable(HorizontalAnchor anchor) {
  return scrollable<Msg>(row(block(450, 600, kRed), block(450, 600, kBlue)))
      .id(WidgetId{"pages"})
      .width(Length::fixed(300))
      .height(Length::fixed(200))
      .direction(ScrollDirection::Both)
      .anchor(anchor)
      .scrollbar_width(6)
      .scrollbar_margin(3)
      .scroller_width(6)
      .horizontal_scrollbar({6, 3, 6})
      .on_scroll(report);
}
Element wide_page(const AppState&) { return page_in_scrollable(HorizontalAnchor::Left); }
Element urdu_wide_page(const AppState&) { return page_in_scrollable(HorizontalAnchor::Right); }

Task<Msg> scroll_commands(AppState&, const Msg& m) {
  if (m == "to x 200") return task::scroll_to<Msg>(WidgetId{"pages"}, {200.f, std::nullopt});
  if (m == "to y 100") return task::scroll_to<Msg>(WidgetId{"pages"}, {std::nullopt, 100.f});
  if (m == "by x -50") return task::scroll_by<Msg>(WidgetId{"pages"}, {-50.f, std::nullopt});
  if (m == "snap x end") return task::snap_to<Msg>(WidgetId{"pages"}, {1.f, std::nullopt});
  return Task<Msg>::none();
}

std::vector<Msg> reports(Headless& h) {
  std::vector<Msg> out;
  for (const Msg& m : log_of(h))
    if (m.rfind("scroll", 0) == 0) out.push_back(m);
  return out;
}

TEST(ScrollBothAxes, WheelAndShiftWheelMoveEachAxis) {
  auto h = launch({wide_page});
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 100, 50), kRed));
  h->send({move(100, 50), WheelScrolled{WheelScrolled::Unit::Lines, -1, 0}});  // a sideways wheel step
  WheelScrolled shifted{WheelScrolled::Unit::Lines, 0, -1};
  shifted.modifiers.shift = true;
  h->send(shifted);  // Shift + wheel goes sideways too
  h->send(WheelScrolled{WheelScrolled::Unit::Lines, 0, -1});  // a plain wheel goes down
  h->send(WheelScrolled{WheelScrolled::Unit::Pixels, -5000, 0});  // held at the right end
  EXPECT_THAT(reports(*h), ElementsAre("scroll 60 0", "scroll 120 0", "scroll 120 60", "scroll 600 60"));
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 100, 50), kBlue));
  h->send(WheelScrolled{WheelScrolled::Unit::Pixels, 10000, 10000});  // back to the top left
  EXPECT_EQ(reports(*h).back(), "scroll 0 0");
}

TEST(ScrollBothAxes, HorizontalScrollerDragAndRailClick) {
  auto h = launch({wide_page});
  // The horizontal rail runs along y 191..197 from x 0 to 291 (the vertical band
  // takes the last 9 px); its scroller is 291 * 300 / 900 = 97 px wide: 194 px of travel.
  h->send({move(20, 194), press(), move(117, 194), release()});
  EXPECT_EQ(reports(*h).back(), "scroll 300 0");  // half the travel: half the width
  h->send({move(285, 194), press(), release()});  // rail click near the right end
  EXPECT_EQ(reports(*h).back(), "scroll 600 0");
  h->send({move(100, 50), WheelScrolled{WheelScrolled::Unit::Lines, 0, -1}});
  EXPECT_EQ(reports(*h).back(), "scroll 600 60");  // the vertical offset is its own
}

TEST(ScrollBothAxes, OperationsSetOneAxisAndKeepTheOther) {
  auto h = launch({wide_page, scroll_commands});
  for (const char* m : {"to y 100", "to x 200", "by x -50", "snap x end"}) {
    h->runtime().deliver(Msg(m));
    h->frame();
  }
  EXPECT_THAT(reports(*h), ElementsAre("scroll 0 100", "scroll 200 100", "scroll 150 100", "scroll 600 100"));
}

TEST(ScrollBothAxes, AnchoredAtTheRightItStartsAtTheRightEdge) {
  auto h = launch({urdu_wide_page, scroll_commands});
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 100, 50), kBlue));  // the page's right side first
  h->runtime().deliver(Msg("to x 200"));  // offsets stay measured from the content's left
  h->frame();
  EXPECT_THAT(reports(*h), ElementsAre("scroll 200 0"));
  h->send({move(100, 50), WheelScrolled{WheelScrolled::Unit::Lines, 1, 0}});
  EXPECT_EQ(reports(*h).back(), "scroll 140 0");
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 100, 50), kRed));
}

TEST(ScrollBothAxes, AnchoredAtTheRightTheRightEdgeStaysAsTheWindowWidens) {
  auto h = launch({[](const AppState&) -> Element {
    return scrollable<Msg>(row(block(450, 600, kRed), block(450, 600, kBlue)))
        .direction(ScrollDirection::Both)
        .anchor(HorizontalAnchor::Right);
  }});
  // 400 px wide: content 500..900 shows, so window x 100 is content 600 (blue).
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 100, 50), kBlue));
  h->send(WindowResized{{700, 300}});  // content 200..900: window x 100 is content 300 (red)
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 100, 50), kRed));
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 680, 50), kBlue));
}

TEST(ScrollBothAxes, AVerticalScrollableIgnoresSidewaysWheels) {
  auto h = launch({[](const AppState&) -> Element {
    return scrollable<Msg>(block(900, 600, kRed)).width(Length::fixed(300)).height(Length::fixed(200)).on_scroll(report);
  }});
  h->send({move(100, 50), WheelScrolled{WheelScrolled::Unit::Lines, -1, 0}, WheelScrolled{WheelScrolled::Unit::Lines, 0, -1}});
  EXPECT_THAT(reports(*h), ElementsAre("scroll 0 60"));
}

}  // namespace
}  // namespace qirt::gui
