/*
 * Runs small views on a headless host and checks what comes back: the messages logged, the cursor
 * shape, pixels of a drawn frame and overlay bounds. A test launches an app spec (a view, and
 * where needed an update and a subscription), sends events or delivers messages, then reads the
 * results; only the tooltip placement table calls its function without a host. The log grows over
 * a test's whole run, so later expectations repeat earlier entries or look at the last one. Scroll
 * operations go through update as tasks and need a frame before their effect is checked. Pixel
 * positions in the checks follow from the fixed sizes in the views, so changing a size means
 * working them out again.
 */
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/gui/text_widget.hpp"
#include "qirt/gui/tooltip.hpp"

namespace qirt::gui {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The colour is captured by value, so the returned function stays valid after this call ends. It
// ignores the theme, which gives pixel checks one known colour to compare with.
ContainerStyleFn fill_with(Color c) {
  return [c](const Theme&) {
    ContainerStyle s;
    s.background = c;
    return s;
  };
}

// The container sets no size of its own and takes that of the fixed space inside, so a block is a
// flat w x h patch of colour with no input handling.
Element block(float w, float h, Color c) {
  return container(fixed_space(w, h)).style(fill_with(c));
}

const Color kRed = Color::rgb8(220, 30, 30), kBlue = Color::rgb8(30, 30, 220), kGreen = Color::rgb8(30, 200, 30);

// A button at (50, 50), 100 x 40.
Element ok_button(const AppState&) {
  // The padding alone places the button, at x 50..150 and y 50..90. So (60, 60) and (70, 70) are
  // on it and (300, 250) is off it.
  return container(button<Msg>(text("OK")).on_press("ok").width(Length::fixed(100)).height(Length::fixed(40))).padding(50);
}

// A click needs both ends on the button: the press starts it and the release fires it. Moves in
// between do not cancel it, so going out and coming back before the release still counts, while a
// right press does nothing.
TEST(Button, FiresOnReleaseOverItAfterAPressOnIt) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<Msg> expected;
  } cases[] = {
      {"click", {move(60, 60), press(), release()}, {"ok"}},
      {"released outside", {move(60, 60), press(), move(300, 250), release()}, {}},
      {"pressed outside", {move(300, 250), press(), move(60, 60), release()}, {}},
      {"out and back", {move(60, 60), press(), move(300, 250), move(70, 70), release()}, {"ok"}},
      {"right button", {move(60, 60), press(MouseButton::Right), release(MouseButton::Right)}, {}},
      {"two clicks", {move(60, 60), press(), release(), press(), release()}, {"ok", "ok"}},
  };
  for (const Case& c : cases) {
    // A new host for each case starts with an empty log, so the whole log can be compared and one
    // case cannot leave a held button behind for the next.
    auto h = launch({ok_button});
    h->send(c.events);
    EXPECT_EQ(log_of(*h), c.expected) << c.name;
  }
}

TEST(Button, DisabledWithoutMessageAndShowsItsStatus) {
  auto h = launch({[](const AppState&) -> Element {
    // The row has no spacing, so the first button covers x 0..100 and the second x 100..200. The
    // second has no on_press, and that alone is what disables it.
    return row(button<Msg>(text("on")).on_press("on").width(Length::fixed(100)).height(Length::fixed(40)),
               button<Msg>(text("off")).width(Length::fixed(100)).height(Length::fixed(40)));
  }});
  Theme theme = Theme::light();
  // The expected colours come from the style function itself, not from fixed numbers, so a change
  // of palette does not break the test. This relies on primary_button being the style a button
  // gets when none is set.
  Color active = primary_button(theme, ButtonStatus::Active).background.color;
  Color hovered = primary_button(theme, ButtonStatus::Hovered).background.color;
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 5, 5), active));
  h->send(move(5, 5));
  EXPECT_EQ(h->cursor(), Interaction::Pointer);
  EXPECT_EQ(h->pending_redraw().kind, RedrawRequest::Kind::NextFrame);  // hover redraws without a message
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 5, 5), hovered));
  h->send({move(105, 5), press(), release()});
  EXPECT_THAT(log_of(*h), IsEmpty());
  EXPECT_EQ(h->cursor(), Interaction::None);
}

// Bottom: a button over the whole stack. Top: a mouse area with a grab cursor at (0, 0), 50 x 50.
Element layered(const AppState&) {
  // The button fills 200 x 200 and the mouse area covers only its top left corner: (25, 25) lies
  // in both layers, (150, 150) in the button alone. With text_button the resting button shows the
  // plain window background, which makes a hovered look easy to tell apart.
  return stack(button<Msg>(space(Length::fill(), Length::fill())).on_press("bottom").style(text_button)
                   .width(Length::fixed(200)).height(Length::fixed(200)),
               pin(mouse_area<Msg>(block(50, 50, kGreen)).on_press("top").interaction(Interaction::Grab), {0, 0}));
}

TEST(Stack, TopChildCapturesFirstAndHidesTheCursorBelow) {
  auto h = launch({layered});
  Theme theme = Theme::light();
  Color hovered = text_button(theme, ButtonStatus::Hovered).background.color;

  // Both layers would accept this click, so a single "top" in the log shows that the press stopped
  // at the upper one.
  h->send({move(25, 25), press(), release()});
  EXPECT_THAT(log_of(*h), ElementsAre("top"));
  EXPECT_EQ(h->cursor(), Interaction::Grab);
  // The bottom button does not look hovered while the top layer has the mouse.
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 150, 150), theme.palette.background));

  // Outside the mouse area the same click reaches the button, and the cursor and hovered look
  // return with it.
  h->send({move(150, 150), press(), release()});
  EXPECT_THAT(log_of(*h), ElementsAre("top", "bottom"));
  EXPECT_EQ(h->cursor(), Interaction::Pointer);
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 150, 150), hovered));
}

TEST(Opaque, TakesTheMouseEventsItsContentLeft) {
  auto h = launch({
      [](const AppState&) -> Element {
        // The blue block handles no events itself, so whatever is captured over it is the work of
        // opaque. It covers 200 x 100 of the 300 x 300 button: (50, 50) is over both, (250, 250)
        // over the button only.
        return stack(button<Msg>(space(Length::fill(), Length::fill())).on_press("under")
                         .width(Length::fixed(300)).height(Length::fixed(300)),
                     opaque(block(200, 100, kBlue)));
      },
      nullptr,
      [](const AppState&) {
        // The listener gets the event together with its status after the widgets have had it,
        // which is how the test can tell a wheel that was taken from one that was let through.
        return subscription::listen<Msg>([](const Event& e, EventStatus s) -> std::optional<Msg> {
          if (std::holds_alternative<WheelScrolled>(e)) return s == EventStatus::Captured ? "wheel captured" : "wheel ignored";
          return std::nullopt;
        });
      }});
  h->send({move(50, 50), press(), release(), WheelScrolled{WheelScrolled::Unit::Lines, 0, 1}});
  EXPECT_THAT(log_of(*h), ElementsAre("wheel captured"));
  EXPECT_EQ(h->cursor(), Interaction::Idle);  // the layer below gets no pointer cursor
  // Clear of the opaque layer the click fires the button, but the wheel is still ignored because a
  // button has no use for it.
  h->send({move(250, 250), press(), release(), WheelScrolled{WheelScrolled::Unit::Lines, 0, 1}});
  EXPECT_THAT(log_of(*h), ElementsAre("wheel captured", "under", "wheel ignored"));
}

// Twenty 50-px rows, red and blue by turns, in a 200-px-high scrollable at the window's top left.
Element striped_list(const AppState&) {
  auto col = column();
  // The content is 20 x 50 = 1000 px high in a 200 px view, so offsets run from 0 to 800. Even
  // rows are red and odd ones blue.
  for (int i = 0; i < 20; ++i) col.push(block(100, 50, i % 2 ? kBlue : kRed));
  return container(scrollable<Msg>(std::move(col))
                       .id(WidgetId{"list"})
                       .height(Length::fixed(200))
                       .on_scroll([](Viewport v) {
                         // The message holds the offset in pixels and then in thousandths of the
                         // 800 px range, both cut to whole numbers: 60 px gives 60 / 800 = 0.075,
                         // so "scroll 60 75".
                         return "scroll " + std::to_string(static_cast<int>(v.absolute.y)) + " " +
                                std::to_string(static_cast<int>(v.relative.y * 1000));
                       }))
      .width(Length::fixed(300));
}

TEST(Scrollable, WheelScrollsAndReportsTheViewport) {
  auto h = launch({striped_list});
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 50, 10), kRed));
  // A negative delta scrolls towards the end, and one line is 60 px. Window y = 10 then shows
  // content y = 70, which is in row 1 (50..100).
  h->send({move(50, 50), WheelScrolled{WheelScrolled::Unit::Lines, 0, -1}});
  EXPECT_THAT(log_of(*h), ElementsAre("scroll 60 75"));
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 50, 10), kBlue));  // row 1 is at the top now
  h->send(WheelScrolled{WheelScrolled::Unit::Pixels, 0, -5000});  // clamped at the end
  h->send(WheelScrolled{WheelScrolled::Unit::Pixels, 0, -10});    // already there: no report
  EXPECT_THAT(log_of(*h), ElementsAre("scroll 60 75", "scroll 800 1000"));
  // The scroller sits at the bottom of the rail.
  Color scroller = default_scrollable(Theme::light(), {ScrollableStatus::Kind::Hovered, false}).vertical_rail.scroller.color;
  // The scroller is 200 / 1000 of the 200 px rail, 40 px, so at the end it covers y 160..200: 190
  // is on it and 10 is not. The hovered style applies because the pointer still rests at (50, 50),
  // inside the scrollable.
  Screenshot shot = h->frame();
  EXPECT_TRUE(near(Headless::pixel(shot, 295, 190), scroller));
  EXPECT_FALSE(near(Headless::pixel(shot, 295, 10), scroller));
  // Twenty lines would be 1200 px, more than the 800 scrolled, so the offset stops at 0.
  h->send(WheelScrolled{WheelScrolled::Unit::Lines, 0, 20});  // back to the top
  EXPECT_EQ(log_of(*h).back(), "scroll 0 0");
}

// One that asked to report at rest tells its first viewport after the first
// event, before any scroll, then only what changes; one that did not stays quiet.
TEST(Scrollable, ReportingAtRestTellsTheFirstViewportOnce) {
  for (bool at_rest : {false, true}) {
    auto h = launch({[at_rest](const AppState&) -> Element {
      auto col = column();
      for (int i = 0; i < 20; ++i) col.push(block(100, 50, kRed));
      auto list = scrollable<Msg>(std::move(col));
      list.id(WidgetId{"list"}).height(Length::fixed(200)).on_scroll([](Viewport v) {
        return "at " + std::to_string(static_cast<int>(v.absolute.y)) + " of " +
               std::to_string(static_cast<int>(v.bounds.height));
      });
      // The list is a named variable so that this option can be set conditionally before it is
      // moved into the container.
      if (at_rest) list.report_at_rest();
      return container(std::move(list)).width(Length::fixed(300));
    }});
    h->send(move(50, 50));
    // The second move shows that the report at rest is not repeated while the viewport stays the
    // same.
    h->send(move(60, 60));
    if (at_rest) EXPECT_THAT(log_of(*h), ElementsAre("at 0 of 200"));
    else EXPECT_THAT(log_of(*h), IsEmpty());
    h->send({move(50, 50), WheelScrolled{WheelScrolled::Unit::Lines, 0, -1}});
    EXPECT_EQ(log_of(*h).back(), "at 60 of 200") << at_rest;
  }
}

TEST(Scrollable, ScrolledByOperationReportsOnTheNextFrame) {
  // The three operations differ in what their number means: scroll_to takes an offset in pixels,
  // snap_to a fraction of the range, scroll_by a distance from the current offset. In turn they
  // give 100, then 0.5 x 800 = 400, then 400 + 50 = 450, whose 562.5 thousandths are cut to 562.
  auto h = launch({striped_list, [](AppState&, const Msg& m) {
                     if (m == "to 100") return task::scroll_to<Msg>(WidgetId{"list"}, {std::nullopt, 100.f});
                     if (m == "snap half") return task::snap_to<Msg>(WidgetId{"list"}, {std::nullopt, 0.5f});
                     if (m == "by 50") return task::scroll_by<Msg>(WidgetId{"list"}, {std::nullopt, 50.f});
                     // No widget in the view has this id, so the list must stay put and no report
                     // may follow "other" in the log.
                     if (m == "other") return task::scroll_to<Msg>(WidgetId{"other"}, {std::nullopt, 300.f});
                     return Task<Msg>::none();
                   }});
  h->runtime().deliver(Msg("to 100"));
  // The report comes with the frame, not with the delivery. Drawing after each message keeps its
  // report next to it in the log, before the next operation changes the offset.
  h->frame();
  h->runtime().deliver(Msg("snap half"));
  h->frame();
  h->runtime().deliver(Msg("by 50"));
  h->frame();
  h->runtime().deliver(Msg("other"));
  h->frame();
  EXPECT_THAT(log_of(*h), ElementsAre("to 100", "scroll 100 125", "snap half", "scroll 400 500", "by 50",
                                      "scroll 450 562", "other"));
}

// A wheel or an operation that gives no number (a broken device, a division by zero in
// the application) leaves the offset where it was.
TEST(Scrollable, OffsetsThatAreNotNumbersAreIgnored) {
  // NaN compares false with everything, so a plain clamp to 0..800 would not reliably stop it, and
  // one NaN offset would spoil each later offset computed from it.
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  auto h = launch({striped_list, [](AppState&, const Msg& m) {
                     if (m == "to nan") return task::scroll_to<Msg>(WidgetId{"list"}, {std::nullopt, nan});
                     if (m == "snap nan") return task::snap_to<Msg>(WidgetId{"list"}, {std::nullopt, nan});
                     if (m == "by nan") return task::scroll_by<Msg>(WidgetId{"list"}, {std::nullopt, nan});
                     return Task<Msg>::none();
                   }});
  // Starts from an offset other than 0, so that a fallback to the top would be noticed as well as
  // a NaN.
  h->send({move(50, 50), WheelScrolled{WheelScrolled::Unit::Lines, 0, -1}});
  EXPECT_EQ(log_of(*h).back(), "scroll 60 75");
  h->send(WheelScrolled{WheelScrolled::Unit::Pixels, 0, nan});
  for (const char* m : {"to nan", "snap nan", "by nan"}) {
    h->runtime().deliver(Msg(m));
    h->frame();
  }
  // At offset 60 the scroller starts at 60 / 800 x 160 = 12 and covers y 12..52, so the press at
  // 30 takes hold of it before the pointer's y turns into NaN.
  h->send({move(295, 30), press(), move(295, nan), release()});  // the scroller held
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 50, 10), kBlue));  // still 60 px down
  // A further 40 px must give exactly 100, which shows that the stored offset is still 60 and a
  // usable number, not just that the picture looks right.
  h->send({move(50, 50), WheelScrolled{WheelScrolled::Unit::Pixels, 0, -40}});
  EXPECT_EQ(log_of(*h).back(), "scroll 100 125");
}

TEST(Scrollable, ScrollerDragAndRailClick) {
  auto h = launch({striped_list});
  // Scroller: 40 px high at the top of the rail (x 290..300).
  h->send({move(295, 20), press(), move(295, 100), release()});
  EXPECT_EQ(log_of(*h).back(), "scroll 400 500");  // 80 of 160 px of travel
  // After the drag the scroller covers y 80..120, so 190 is bare rail and this press is a click on
  // the rail, not a new drag.
  h->send({move(295, 190), press(), release()});    // rail click near the end
  EXPECT_EQ(log_of(*h).back(), "scroll 800 1000");
}

TEST(Scrollable, ContentGetsTheCursorInItsOwnCoordinates) {
  auto h = launch({[](const AppState&) -> Element {
    // The content is 300 + 40 + 600 = 940 px high, which leaves 740 px of range, so the scroll to
    // 250 is not clamped.
    return scrollable<Msg>(column(fixed_space(100, 300),
                                  tooltip(button<Msg>(text("far")).on_press("far").width(Length::fixed(100)).height(Length::fixed(40)),
                                          block(50, 20, kGreen), TooltipPosition::Right)
                                      .gap(2),
                                  fixed_space(100, 600)))
        .id(WidgetId{"list"})
        .height(Length::fixed(200));
  }, [](AppState&, const Msg& m) {
    if (m == "down") return task::scroll_to<Msg>(WidgetId{"list"}, {std::nullopt, 250.f});
    return Task<Msg>::none();
  }});
  h->runtime().deliver(Msg("down"));
  // The offset has to be applied by a frame before the pointer moves, or (20, 60) would still be
  // over the empty space above the button.
  h->frame();
  // The button sits at 300..340 in the content, 50..90 in the window now.
  h->send({move(20, 60), press(), release()});
  EXPECT_THAT(log_of(*h), ElementsAre("down", "far"));
  // The tip stands 2 px right of the 100 px wide button, at x = 102, and is centred on its height:
  // 50 + (40 - 20) / 2 = 60. The y is in window coordinates; in the content's own it would be 310.
  EXPECT_EQ(h->runtime().ui().overlay_bounds(), (Rectangle{102, 60, 50, 20}));  // beside it on screen
  // Window y = 195 is content y = 445, past the button's end at 340.
  h->send({move(20, 195), press(), release()});  // below the button: nothing
  EXPECT_THAT(log_of(*h), ElementsAre("down", "far"));
}

// Reports every pointer position it is given, relative to itself, as a page canvas needs for drags.
class PointerProbe : public Widget {
 public:
  // Much taller than the 100 px scrollable it is put in, so there is something to scroll.
  Sizing size() const override { return {Length::fixed(100), Length::fixed(1000)}; }
  Node layout(Tree&, TextSystem&, const Limits& l) override { return Node(l.resolve(size().width, size().height, {})); }
  void draw(const Tree&, WidgetRenderer&, const Theme&, const TextStyle&, Layout, Cursor, const Rectangle&) const override {}
  EventStatus update(Tree&, const Event& e, Layout layout, Cursor cursor, TextSystem&, Clipboard&, Shell& shell,
                const Rectangle&) override {
    // The cursor has a point only when the parent passes one on, so the log shows exactly when the
    // scrollable lets the pointer through. The y is measured from the widget's own top and is
    // negative above it.
    if (std::holds_alternative<CursorMoved>(e) && cursor.point)
      shell.publish(Msg("at " + std::to_string(static_cast<int>(cursor.point->y - layout.bounds().y))));
    // Ignored even for presses, so a drag that keeps following the pointer cannot be due to the
    // content capturing it.
    return EventStatus::Ignored;
  }
};

TEST(Scrollable, ADragThatBeganInTheContentFollowsThePointerOut) {
  auto h = launch({[](const AppState&) -> Element {
    return column(fixed_space(10, 50), scrollable<Msg>(PointerProbe()).height(Length::fixed(100))).width(Length::fixed(200));
  }});
  // The content's top is at y = 50, so the moves to 60 and 20 read as 10 and -30.
  h->send({move(5, 60), press(), move(5, 20)});  // up and out of the scrollable (at 50..150)
  ASSERT_THAT(log_of(*h), ElementsAre("at 10", "at -30"));
  EXPECT_EQ(log_of(*h).back(), "at -30");
  // Had the pointer still been passed on after the release, the move to 10 would have added "at
  // -40".
  h->send({release(), move(5, 10)});  // released: the pointer outside is no longer the content's
  EXPECT_EQ(log_of(*h).back(), "at -30");
  h->send({move(5, 5), press(), move(5, 30)});  // a press outside does not grab
  EXPECT_EQ(log_of(*h).back(), "at -30");
}

TEST(Container, ClipHidesWhatOverflowsAndTheCursorOutside) {
  auto h = launch({[](const AppState&) -> Element {
    // The button asks for 300 x 100 inside a 100 x 50 container. Its padding is 0 so that the red
    // block starts right at its corner.
    return container(button<Msg>(block(300, 100, kRed)).on_press("hit").padding(0))
        .width(Length::fixed(100))
        .height(Length::fixed(50))
        .clip(true);
  }});
  Screenshot s = h->frame();
  EXPECT_TRUE(near(Headless::pixel(s, 50, 25), kRed));
  EXPECT_TRUE(near(Headless::pixel(s, 150, 25), Color::white));  // cut at the container's edge
  EXPECT_TRUE(near(Headless::pixel(s, 50, 75), Color::white));
  h->send({move(150, 25), press(), release()});  // over the hidden part
  EXPECT_THAT(log_of(*h), IsEmpty());
  // The same click on the visible part works, so the silence before it came from the clip and not
  // from a dead button.
  h->send({move(50, 25), press(), release()});
  EXPECT_THAT(log_of(*h), ElementsAre("hit"));
}

TEST(MouseArea, ReportsEnterExitPressesAndDoubleClicksOnTheHostClock) {
  auto h = launch({[](const AppState&) -> Element {
    return mouse_area<Msg>(block(100, 100, kBlue))
        .on_enter("enter")
        .on_exit("exit")
        .on_press("press")
        .on_release("release")
        .on_double_click("double")
        .on_right_press("right");
  }});
  h->send({move(50, 50), press(), release()});
  // 100 ms is short enough for a double click. The second press then logs "press" first and
  // "double" after it, so on_double_click adds to on_press and does not replace it.
  h->advance(std::chrono::milliseconds(100));
  h->send({press(), release()});
  h->advance(std::chrono::milliseconds(900));  // too late for a double
  // The left button is not released before the pointer leaves, which shows that "exit" comes even
  // with buttons held. The right press logs only "right".
  h->send({press(), press(MouseButton::Right), move(300, 300)});
  EXPECT_THAT(log_of(*h), ElementsAre("enter", "press", "release", "press", "double", "release", "press", "right", "exit"));
}

// The host's double-click time and distance count, not the toolkit's defaults.
TEST(MouseArea, DoubleClicksByTheDesktopsTimeAndDistance) {
  auto view = [](const AppState&) -> Element {
    return mouse_area<Msg>(block(100, 100, kBlue)).on_press("press").on_double_click("double");
  };
  AppSpec quick{view};
  // The pair is the longest time between the two presses and the greatest distance between them.
  quick.clicks = {std::chrono::milliseconds(150), 5};
  auto h = launch(quick);
  h->send({move(50, 50), press(), release()});
  h->advance(std::chrono::milliseconds(200));  // a double under the default 400 ms, not under 150
  h->send({press(), release()});
  EXPECT_THAT(log_of(*h), ElementsAre("press", "press"));

  AppSpec far{view};
  far.clicks = {std::chrono::milliseconds(400), 20};
  // The new host starts with an empty log, so the expectation below does not include the first
  // host's presses.
  h = launch(far);
  h->send({move(50, 50), press(), release(), move(62, 50), press()});  // 12 px: beyond 5, within 20
  EXPECT_THAT(log_of(*h), ElementsAre("press", "press", "double"));
}

TEST(Tooltip, PlacedBesideItsTargetAndClampedToTheWindow) {
  Rectangle target{100, 100, 40, 20};
  // A tip is centred on the target's side and kept 4 px away. Top gives x = 100 + (40 - 60) / 2 =
  // 90 and y = 100 - 4 - 30 = 66; Right gives x = 140 + 4 = 144 and y = 100 + (20 - 30) / 2 = 95.
  // FollowCursor uses the cursor at (110, 110) instead: x = 110 - 30 = 80, y = 110 - 4 - 30 = 76.
  // In the last case x = 404 and y = 280 are pulled back to 400 - 60 = 340 and 300 - 30 = 270.
  Size tip{60, 30}, window{400, 300};
  struct Case { TooltipPosition pos; Rectangle t; Point expected; } cases[] = {
      {TooltipPosition::Top, target, {90, 66}},
      {TooltipPosition::Bottom, target, {90, 124}},
      {TooltipPosition::Left, target, {36, 95}},
      {TooltipPosition::Right, target, {144, 95}},
      {TooltipPosition::FollowCursor, target, {80, 76}},
      {TooltipPosition::Top, {0, 0, 40, 20}, {0, 0}},           // clamped at the top left
      {TooltipPosition::Right, {380, 290, 20, 10}, {340, 270}},  // and at the bottom right
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_tooltip(c.pos, c.t, {110, 110}, tip, 4, window), c.expected) << static_cast<int>(c.pos);
  }
}

TEST(Tooltip, ShowsOnHoverAndNeverTakesTheMouse) {
  auto h = launch({[](const AppState& s) -> Element {
    return stack(button<Msg>(space(Length::fill(), Length::fill())).on_press("under").style(text_button)
                     .width(Length::fixed(400)).height(Length::fixed(300)),
                 pin(tooltip(block(40, 20, kBlue), block(60, 30, kGreen), TooltipPosition::Bottom).gap(4)
                         .suppressed(s.variant == 1),
                     {100, 100}));
  }, [](AppState& s, const Msg& m) {
    // The click on the lower button switches the tooltip off through the state, so the view built
    // after it has the tip suppressed.
    if (m == "under") s.variant = 1;
    return Task<Msg>::none();
  }});
  // Checked before any hover, so that the green found at this same point later can only be the
  // tip, which covers x 90..150 and y 124..154.
  EXPECT_FALSE(near(Headless::pixel(h->frame(), 120, 135), kGreen));
  h->send(move(110, 110));
  EXPECT_TRUE(h->runtime().ui().has_overlay());
  EXPECT_EQ(h->runtime().ui().overlay_bounds(), (Rectangle{90, 124, 60, 30}));
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 120, 135), kGreen));
  // A click on the tip reaches what lies under it.
  h->send({move(120, 135), press(), release()});
  EXPECT_THAT(log_of(*h), ElementsAre("under"));
  // Back over the target, where the same move opened the tip before; only the suppressed flag
  // differs now.
  h->send(move(110, 110));  // suppressed now
  EXPECT_FALSE(h->runtime().ui().has_overlay());
}

}  // namespace
}  // namespace qirt::gui
