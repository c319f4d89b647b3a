#include <gtest/gtest.h>

#include "app/ui/script_text.hpp"
#include "app/view/icons.hpp"
#include "app/view/sheets.hpp"
#include "app/view/icon_buttons.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

// The content is 200 wide, the card's top is at 140 and its height is limited to 320. The numbers
// in the modal tests follow from these.
gui::Element modal(float content_height) {
  return modal_dialog(gui::fixed_space(200, content_height), 140, 320);
}

TEST(Modal, BackdropPressClosesOnceAndTheCardKeepsItsClicks) {
  ViewHarness h([] { return modal(100); }, {800, 600});
  h.click({400, 180});  // inside the card (x 300-500, y 140-240)
  EXPECT_TRUE(h.messages.empty());
  h.move({20, 20});
  h.release();
  EXPECT_TRUE(h.messages.empty()) << "a release alone does nothing";
  // The pointer is already over the backdrop, and the press alone closes the modal without waiting
  // for a release.
  h.press();
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(MessageTag::CloseOverlays));
}

TEST(Modal, CardIsCentredAtTopAndNeverTallerThanItsLimit) {
  // One content fits and one doesn't: 100 stays as it is and 900 is cut to 320. Either way the
  // card is centred at (800 - 200) / 2 = 300.
  for (float content : {100.0f, 900.0f}) {
    ViewHarness h([content] { return modal(content); }, {800, 1000});
    gui::RecordingRenderer r = h.draw();
    ASSERT_EQ(r.quads().size(), 2u) << "backdrop and card";
    EXPECT_EQ(r.quads()[0].bounds, (gui::Rectangle{0, 0, 800, 1000}));
    const gui::Rectangle card = r.quads()[1].bounds;
    EXPECT_FLOAT_EQ(card.y, 140);
    EXPECT_FLOAT_EQ(card.x, 300);
    EXPECT_FLOAT_EQ(card.width, 200);
    EXPECT_FLOAT_EQ(card.height, std::min(content, 320.0f));
  }
}

TEST(Modal, BackdropDimsAllFourCorners) {
  const gui::Size window{400, 300};
  // An empty window of the same size gives the undimmed colours to compare with. The four points
  // lie just inside the corners, so a backdrop that stops short of an edge shows up as an equal
  // pixel.
  gui::Screenshot bare = testing::render([] { return gui::space(gui::Length::fill(), gui::Length::fill()); }, window);
  gui::Screenshot dimmed = testing::render([] { return modal(100); }, window);
  for (gui::Point p : {gui::Point{2, 2}, gui::Point{397, 2}, gui::Point{2, 297}, gui::Point{397, 297}})
    EXPECT_NE(gui::Headless::pixel(bare, p.x, p.y), gui::Headless::pixel(dimmed, p.x, p.y)) << p;
}

TEST(SheetHeader, CloseButtonAndTextsMirror) {
  for (bool rtl : {false, true}) {
    ViewHarness h([rtl] { return sheet_header(rtl, "Start from", "Pick a template", Message(MessageTag::CloseOverlays)); });
    gui::RecordingRenderer r = h.draw();
    ASSERT_EQ(r.svgs().size(), 1u);
    const gui::RecordedParagraph* title = r.paragraph("Start from");
    const gui::RecordedParagraph* sub = r.paragraph("Pick a template");
    ASSERT_TRUE(title && sub);
    EXPECT_FLOAT_EQ(title->size, 18);
    EXPECT_EQ(title->font.weight, gui::Font::Weight::Semibold);
    if (rtl) {
      EXPECT_LT(r.svgs()[0].bounds.x, 20);
      EXPECT_GT(title->ink.right(), 560);
      EXPECT_GT(sub->ink.right(), 560);
    } else {
      EXPECT_GT(r.svgs()[0].bounds.x, 560);
      EXPECT_LT(title->ink.x, 20);
    }
    // The close icon is the only one drawn, so its centre is a sure target in both directions.
    h.click(r.svgs()[0].bounds.center());
    EXPECT_EQ(h.messages.size(), 1u);
  }
}

TEST(PageHeader, ActionsStandAtTheEndAndReverseInUrdu) {
  for (bool rtl : {false, true}) {
    ViewHarness h([rtl] {
      std::vector<gui::Element> actions;
      actions.push_back(ui::text("One", 12));
      actions.push_back(ui::text("Two", 12));
      return page_header(rtl, "Report", ui::text("Sub", 12), std::move(actions));
    });
    gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph *one = r.paragraph("One"), *two = r.paragraph("Two"), *title = r.paragraph("Report");
    ASSERT_TRUE(one && two && title);
    // Mirrored, the order from the left is Two, One, title. Together the two checks cover the
    // order of the actions and the side on which they stand.
    EXPECT_EQ(rtl, two->origin.x < one->origin.x);
    EXPECT_EQ(rtl, one->origin.x < title->origin.x);
  }
}

TEST(TightRow, PillAloneOrLayeredAtTheTrailingEdge) {
  for (bool rtl : {false, true})
    for (bool layered : {false, true}) {
      ViewHarness h([=] {
        std::vector<gui::Element> kids;
        kids.push_back(gui::fixed_space(20, 20));
        return tight_row(rtl, gui::container(gui::fixed_space(10, 60)).width(gui::Length::fill()), std::move(kids),
                         layered);
      });
      gui::RecordingRenderer r = h.draw();
      ASSERT_EQ(r.quads().size(), 1u);  // the pill; the background draws nothing
      const gui::Rectangle pill = r.quads()[0].bounds;
      // The child is 20 by 20, so the pill adds 2 on each side.
      EXPECT_EQ(pill.size(), (gui::Size{24, 24}));
      // The pill keeps 6 from the trailing edge, which is x = 6 when mirrored and a right side of
      // 600 - 6 = 594 otherwise.
      EXPECT_FLOAT_EQ(rtl ? pill.x : pill.right(), rtl ? 6 : 594);
      // Layered, the row is as tall as the background's 60. Otherwise the pill alone sets the
      // height at 24.
      EXPECT_FLOAT_EQ(h.layout().size.height, layered ? 60 : 24);
    }
}

}  // namespace
}  // namespace qirt::view
