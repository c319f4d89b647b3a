// The overlay is looked for only in subtrees that hold a widget that can give
// one: a tooltip still opens, moves and closes wherever it sits, and one that
// a rebuild adds or takes away is found or gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/lazy.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/gui/tooltip.hpp"

namespace qirt::gui {
namespace {

using namespace testing;

// A 40 x 20 target with a 60 x 30 tip below it, 4 apart.
Element tipped() { return tooltip(fixed_space(40, 20), fixed_space(60, 30), TooltipPosition::Bottom).gap(4); }

// The target at (100, 100) of the window, inside `wrap`, among siblings without overlays.
Element placed(Element inner) {
  return column(fixed_space(400, 100),
                row(fixed_space(100, 20), std::move(inner), button<Msg>(fixed_space(20, 20)).on_press("b")));
}

TEST(OverlaySearch, ATooltipOpensAndClosesWhereverItSits) {
  struct Case {
    const char* name;
    std::function<Element()> wrap;
  } cases[] = {
      {"in rows and columns", [] { return tipped(); }},
      {"in a container", [] { return Element(container(tipped())); }},
      {"in a lazy part", [] { return Element(lazy(1, [](int) { return tipped(); })); }},
      {"in a mouse area", [] { return Element(mouse_area<Msg>(tipped()).on_press("m")); }},
      {"in a stack's bottom layer", [] { return Element(stack(tipped(), fixed_space(10, 10))); }},
      {"in a scrollable", [] {
         return Element(scrollable<Msg>(tipped()).width(Length::fixed(40)).height(Length::fixed(20)));
       }},
      {"in a responsive part", [] {
         return Element(responsive([](Size) { return tipped(); }).width(Length::fixed(40)).height(Length::fixed(20)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto h = launch({[&c](const AppState&) { return placed(c.wrap()); }});
    h->send(move(110, 110));
    ASSERT_TRUE(h->runtime().ui().has_overlay());
    EXPECT_EQ(h->runtime().ui().overlay_bounds(), (Rectangle{90, 124, 60, 30}));
    h->send(move(300, 250));
    EXPECT_FALSE(h->runtime().ui().has_overlay());
  }
}

TEST(OverlaySearch, ATooltipInAScrollableMovesWithItsScroll) {
  auto h = launch({[](const AppState&) -> Element {
    return column(fixed_space(400, 100),
                  row(fixed_space(100, 20),
                      scrollable<Msg>(column(fixed_space(40, 30), tipped(), fixed_space(40, 200)))
                          .width(Length::fixed(40))
                          .height(Length::fixed(80))));
  }});
  h->send(move(110, 140));  // the target at 130..150
  ASSERT_TRUE(h->runtime().ui().has_overlay());
  EXPECT_EQ(h->runtime().ui().overlay_bounds(), (Rectangle{90, 154, 60, 30}));
  h->send(WheelScrolled{WheelScrolled::Unit::Pixels, 0, -10});  // ten pixels down the content
  ASSERT_TRUE(h->runtime().ui().has_overlay());
  EXPECT_EQ(h->runtime().ui().overlay_bounds(), (Rectangle{90, 144, 60, 30}));
}

// The same places before and after: only the innermost widget changes, so
// every widget around it keeps its state and the tree learns it anew.
TEST(OverlaySearch, ATooltipARebuildAddsIsFoundAndOneItTakesAwayIsGone) {
  auto view = [](const AppState& s) -> Element {
    Element inner = s.variant == 1 ? tipped() : fixed_space(40, 20);
    Element kept = lazy(s.variant, [](int v) { return v == 1 ? tipped() : fixed_space(40, 20); });
    return column(fixed_space(400, 100), row(fixed_space(100, 20), container(std::move(inner))),
                  row(fixed_space(100, 20), std::move(kept)));
  };
  auto h = launch({view, [](AppState& s, const Msg& m) {
                     s.variant = m == "on" ? 1 : 0;
                     return Task<Msg>::none();
                   }});
  h->send(move(110, 110));
  EXPECT_FALSE(h->runtime().ui().has_overlay());
  h->runtime().deliver(Msg("on"));
  h->send(move(111, 110));
  ASSERT_TRUE(h->runtime().ui().has_overlay());
  EXPECT_EQ(h->runtime().ui().overlay_bounds(), (Rectangle{90, 124, 60, 30}));
  h->send(move(110, 130));  // the lazy part's target, in the next row
  ASSERT_TRUE(h->runtime().ui().has_overlay());
  EXPECT_EQ(h->runtime().ui().overlay_bounds(), (Rectangle{90, 144, 60, 30}));
  h->runtime().deliver(Msg("off"));
  h->send(move(111, 130));
  EXPECT_FALSE(h->runtime().ui().has_overlay());
  h->send(move(111, 110));
  EXPECT_FALSE(h->runtime().ui().has_overlay());
}

}  // namespace
}  // namespace qirt::gui
