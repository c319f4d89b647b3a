/*
 * Checks the canvas layer over a page: which message a press sends, how quick presses are counted,
 * how a drag ends, and what gets drawn. Markers and messages use page points, while events arrive
 * in window pixels. The overlay itself holds only what to show; the click count and the drag live
 * in a separate state handed to each update. The driver supplies positions and times by hand, so
 * no test waits, and the drawing test reads the commands recorded in a frame instead of pixels.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/state/messages/comments.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/notes.hpp"
#include "app/ui/page_overlay.hpp"

namespace qirt {
namespace {

using std::chrono::milliseconds;

// Presses on one overlay of page 3 at scale 1.5, the canvas at (100, 50).
struct OverlayDriver {
  PageOverlay overlay;
  // Kept from one send to the next, because counting clicks and dragging both depend on the
  // previous press.
  OverlayClickState state;
  // At scale 1.5 these 918 by 1188 pixels are 612 by 792 page points.
  gui::Rectangle bounds{100, 50, 918, 1188};
  gui::ClockInstant t0 = gui::Clock::now();

  // Sends one event at a page point: x 200 becomes 100 + 200 * 1.5 = 400 pixels. With over set to
  // false the cursor is unavailable and the point plays no part. Of the pair that update returns,
  // only the message is passed on.
  std::optional<Message> send(const gui::Event& e, gui::Point page_point, int ms, bool over = true) {
    const gui::Point px{bounds.x + page_point.x * overlay.scale, bounds.y + page_point.y * overlay.scale};
    const gui::Cursor cursor = over ? gui::Cursor::at(px) : gui::Cursor::unavailable();
    return overlay.update(state, e, bounds, cursor, gui::CanvasInput{t0 + milliseconds(ms), {}}).second;
  }
  std::optional<Message> press(float x, float y, int ms, gui::MouseButton b = gui::MouseButton::Left) {
    return send(gui::ButtonPressed{b}, {x, y}, ms);
  }
};

PageOverlay with_markers() {
  PageOverlay o;
  o.page = 3;
  o.scale = 1.5f;
  o.scene_note_markers = {{3, 20, 100, 7}};
  o.comment_markers = {{3, 20, 300, 9}};
  o.alternates_markers = {{3, 11, 2, 1, 300, 400, false}};
  return o;
}

// A scene note, a comment and alternates on one spot.
PageOverlay overlapping() {
  PageOverlay o = with_markers();
  o.comment_markers.push_back({3, 20, 100, 8});
  o.alternates_markers.push_back({3, 12, 7, 5, 20, 100, false});
  return o;
}

TEST(PageOverlay, PressesOpenMarkersOrClickThePage) {
  struct Case {
    const char* name;
    float x, y;
    Message expected;
    // Rows that leave this out get the three separate markers.
    PageOverlay overlay = with_markers();
  };
  // The two markers differ in reach: 8.5 points misses the scene note but hits the comment, which
  // is why the press at y 108.5 opens the comment even where both overlap. The dot row ends at 300
  // + 2.5 + 1.6 + 3 = 307.1, so 307.0 hits it and 307.3 falls on the page.
  const std::vector<Case> cases = {
      {"7.9 points from a scene-note marker", 27.9f, 100, msg::OpenSceneNote{7}},
      {"8.5 points: a page click", 28.5f, 100, msg::PagePressed{{3, 28.5f, 100}}},
      {"8.5 points from a comment marker", 28.5f, 300, msg::OpenComments{9}},
      {"the scene note wins over the comment and the alternates", 20, 100, msg::OpenSceneNote{7}, overlapping()},
      {"the comment wins over the alternates", 20, 108.5f, msg::OpenComments{8}, overlapping()},
      {"an alternates dot row", 300 + 2.5f + 1.6f + 3 - 0.1f, 405, msg::OpenAlternates{11}},
      {"just past the dot row", 300 + 2.5f + 1.6f + 3 + 0.2f, 405, msg::PagePressed{{3, 306.3f, 405}}},
  };
  for (const auto& c : cases) {
    OverlayDriver d{c.overlay};
    const auto m = d.press(c.x, c.y, 0);
    ASSERT_TRUE(m) << c.name;
    // A page point has been through pixels and back, so it is compared with the pressed position
    // within a tolerance, and with the expected message by tag only.
    if (const auto* p = m->get<msg::PagePressed>()) {
      EXPECT_EQ(p->at.page, 3u) << c.name;
      EXPECT_NEAR(p->at.x, c.x, 1e-3) << c.name;
      EXPECT_EQ(m->tag(), c.expected.tag()) << c.name;
    } else {
      EXPECT_EQ(*m, c.expected) << c.name;
    }
  }
  OverlayDriver d{with_markers()};
  const float px = d.bounds.x + 28.5f * 1.5f, py = d.bounds.y + 100 * 1.5f;
  // The pointing hand shows 8.5 points from the scene note, where a press already counts as a page
  // click: the pointer shape has the wider reach.
  EXPECT_EQ(d.overlay.mouse_interaction(d.state, d.bounds, gui::Cursor::at({px, py})), gui::Interaction::Pointer);
  EXPECT_EQ(d.overlay.mouse_interaction(d.state, d.bounds, gui::Cursor::at({px, py + 600})), gui::Interaction::Text);
  EXPECT_EQ(d.overlay.mouse_interaction(d.state, d.bounds, gui::Cursor::at({10, 10})), gui::Interaction::None);
}

TEST(PageOverlay, ClickCountsByTimeAndDistanceThenDrags) {
  struct Step {
    float x;
    int ms;
    MessageTag expected;
  };
  OverlayDriver d{with_markers()};
  // The rows must run in order on one state, as each press is judged against the one before it.
  // The move of 3.4 points is 5.1 pixels, too far even after 50 ms.
  const std::vector<Step> steps = {
      {200, 0, MessageTag::PagePressed},        {200, 200, MessageTag::PageDoubleClicked},
      {200, 400, MessageTag::PageTripleClicked}, {200, 600, MessageTag::PagePressed},  // 1, 2, 3, 1, …
      {200, 1050, MessageTag::PagePressed},     // 450 ms later: single
      {203.4f, 1100, MessageTag::PagePressed},  // 5.1 px away at scale 1.5: single
      {203.4f, 1200, MessageTag::PageDoubleClicked},
  };
  for (const auto& s : steps) {
    const auto m = d.press(s.x, 500, s.ms);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tag(), s.expected) << s.ms;
  }
  // Dragging past the bottom keeps this page's index, with y beyond the page.
  const auto drag = d.send(gui::CursorMoved{}, {200, 900}, 1300);
  // The last press of the loop started the drag, so a move alone is enough. The page is 792 points
  // high and y 900 comes through unclamped.
  ASSERT_TRUE(drag && drag->get<msg::PageDragged>());
  EXPECT_EQ(drag->get<msg::PageDragged>()->at, (msg::PagePoint{3, 200, 900}));
  // A release the window reports after losing its grab, the pointer elsewhere, ends the drag.
  EXPECT_FALSE(d.send(gui::ButtonReleased{}, {0, 0}, 1310, false));
  EXPECT_FALSE(d.state.dragging);
  EXPECT_FALSE(d.send(gui::CursorMoved{}, {200, 950}, 1320));
  // A right press sends its own message and ends a drag.
  d.press(100, 100, 2000);
  // The left press just before starts a new drag, so the cleared flag below is the work of this
  // right press.
  const auto right = d.press(100, 100, 2100, gui::MouseButton::Right);
  ASSERT_TRUE(right);
  EXPECT_EQ(right->tag(), MessageTag::PageRightClicked);
  EXPECT_FALSE(d.state.dragging);
  // Presses outside the canvas are left alone.
  EXPECT_FALSE(d.send(gui::ButtonPressed{}, {0, 0}, 3000, false));
}

TEST(PageOverlay, DrawsAlternatesDotsCaretAndNothingWhenIdle) {
  // Draws one alternates marker and returns each circle's centre and whether it is filled, sorted
  // from left to right so that the drawing order does not matter.
  const auto dots = [](std::uint64_t versions, std::uint64_t current, bool rtl) {
    PageOverlay o;
    o.scale = 1;
    o.alternates_markers = {{0, 1, versions, current, 100, 50, rtl}};
    gui::canvas::Frame f({600, 800});
    o.draw({}, f, gui::Theme::light(), {0, 0, 600, 800}, {});
    std::vector<std::pair<float, bool>> out;  // centre x, filled
    for (const auto& c : f.commands())
      for (const auto& pc : c.path.commands())
        if (pc.kind == gui::canvas::PathCommand::Kind::Arc)
          out.emplace_back(pc.a.x, c.kind == gui::canvas::DrawCommand::Kind::FillPath);
    std::sort(out.begin(), out.end());
    return out;
  };
  using V = std::vector<std::pair<float, bool>>;
  // Two dots stand 5 apart around x 100. The current version counts from zero, so 1 fills the
  // second dot, which lies on the left when the row runs right to left.
  EXPECT_EQ(dots(2, 1, false), (V{{97.5f, false}, {102.5f, true}}));
  EXPECT_EQ(dots(2, 1, true), (V{{97.5f, true}, {102.5f, false}}));
  const auto seven = dots(7, 5, false);
  ASSERT_EQ(seven.size(), 5u);
  EXPECT_TRUE(seven.back().second);  // the fifth stands for every version from the fifth on

  PageOverlay o;
  o.scale = 1.5f;
  o.caret = CaretRect{0, 100.4f, 10, 30};
  gui::canvas::Frame f({600, 800});
  o.draw({}, f, gui::Theme::light(), {0, 0, 600, 800}, {});
  ASSERT_EQ(f.commands().size(), 1u);
  // The left edge, 100.4 * 1.5 = 150.6, is brought down to the whole pixel 150; the top is 10 *
  // 1.5 = 15.
  EXPECT_EQ(f.commands()[0].rectangle, (gui::Rectangle{150, 15, 2, 30}));
  EXPECT_EQ(f.commands()[0].color, overlay::kCaret);

  gui::canvas::Frame idle({600, 800});
  PageOverlay{}.draw({}, idle, gui::Theme::light(), {0, 0, 600, 800}, {});
  EXPECT_TRUE(idle.commands().empty());
}

}  // namespace
}  // namespace qirt
