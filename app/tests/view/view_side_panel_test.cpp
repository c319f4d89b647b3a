/*
 * Checks how much height a side panel leaves for its scrolling body, first as plain arithmetic and
 * then on panels laid out in a ViewHarness. The first budget case and the long-body test share
 * their numbers, so both must arrive at 563. The other tests draw a panel and read back its
 * recorded icons and paragraphs, to see when a header appears, how it mirrors and which font the
 * title gets.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/ui/script_text.hpp"
#include "app/view/side_panel.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

TEST(SidePanelBudget, WhatIsLeftAndTheFloor) {
  // Padding counts twice. Something above the body costs 32 plus one spacing, so 44 at spacing 12
  // and 48 at 16, and two fixed rows take 2 * (36 + 12) = 96. The 300 case would leave only 63 and
  // is raised to 120; a NaN height must also end at 120 rather than spread into the layout.
  struct Case { float height, padding, spacing; bool above; std::size_t fixed; bool footer; float budget; } cases[] = {
      {800, 16, 12, true, 2, true, 563},    // 800 - 32 - 44 - 96 - 65
      {800, 16, 12, false, 0, false, 768},  // nothing above, nothing below
      {800, 18, 16, true, 0, false, 800 - 36 - 48},
      {300, 16, 12, true, 2, true, 120},    // smaller than the fixed parts: the floor
      {NAN, 16, 12, true, 0, false, 120}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(side_panel_body_budget(c.height, c.padding, c.spacing, c.above, c.fixed, c.footer), c.budget)
        << c.height;
}

// Blocks 50 high with gaps of 12: rows(40) comes to 40 * 50 + 39 * 12 = 2468, far more than the
// budget, so the body has to scroll.
gui::Element rows(int n) {
  std::vector<gui::Element> v;
  for (int i = 0; i < n; ++i) v.push_back(gui::fixed_space(100, 50));
  gui::Flex c = gui::column(std::move(v));
  c.spacing(12.0f);
  return c;
}

TEST(SidePanelView, BodyScrollsInsideItsBudget) {
  ViewHarness h([] {
    SidePanel p = SidePanel::make(false);
    p.title = "Settings";
    // The same inputs as the first budget case. The window is 1000 high, so scroll_height and not
    // the window sets the limit.
    p.scroll_height = 800, p.padding = 16, p.spacing = 12;
    p.fixed_rows.push_back(gui::fixed_space(100, 36));
    p.fixed_rows.push_back(gui::fixed_space(100, 36));
    return std::move(p).push_element(rows(40)).footer(gui::fixed_space(100, 40)).view();
  }, {600, 1000});
  const gui::InspectedWidget scroll = h.first("Scrollable");
  EXPECT_FLOAT_EQ(scroll.bounds.height, 563);
  EXPECT_FLOAT_EQ(h.layout().size.width, 380);

  // A short body takes its own height.
  ViewHarness short_body([] {
    SidePanel p = SidePanel::make(false);
    p.title = "Settings";
    p.scroll_height = 800;
    return std::move(p).push_element(gui::fixed_space(100, 50)).view();
  }, {600, 1000});
  EXPECT_FLOAT_EQ(short_body.first("Scrollable").bounds.height, 50);
}

TEST(SidePanelView, NoHeaderWithoutTitleOrExtraSoNoBackLink) {
  ViewHarness h([] {
    return SidePanel::make(false).back_link("Back to settings", Message(MessageTag::CloseOverlays))
        .push_element(gui::fixed_space(100, 50)).view();
  });
  EXPECT_TRUE(h.draw().svgs().empty());
  // Body plus the default padding above and below, 86 in all; an empty header row would add to
  // this.
  EXPECT_FLOAT_EQ(h.layout().size.height, 50 + 2 * 18);
}

TEST(SidePanelView, HeaderMirrorsBackLinkAndExtra) {
  for (bool rtl : {false, true}) {
    ViewHarness h([rtl] {
      SidePanel p = SidePanel::make(rtl);
      p.title = "Keywords";
      return std::move(p).back_link("Back to settings", Message(MessageTag::CloseOverlays))
          .header_extra(ui::text("3 of 9", 12)).push_element(gui::fixed_space(100, 50)).view();
    });
    gui::RecordingRenderer r = h.draw();
    ASSERT_EQ(r.svgs().size(), 1u);
    const gui::Rectangle back = r.svgs()[0].bounds;
    const gui::RecordedParagraph* extra = r.paragraph("3 of 9");
    ASSERT_TRUE(extra);
    if (rtl) {
      // The panel is 380 wide, so 300 and 60 tell its right end from its left.
      EXPECT_GT(back.x, 300);
      EXPECT_LT(extra->origin.x, 60);
    } else {
      EXPECT_LT(back.x, 60);
      EXPECT_GT(extra->origin.x, 300);
    }
    h.click(back.center());
    ASSERT_EQ(h.messages.size(), 1u);
  }
}

TEST(SidePanelView, TitleFaces) {
  // The mixed title is checked by its span count, so its empty family is not compared.
  struct Case { const char* title; bool spans; const char* family; } cases[] = {
      {"Settings", false, "Figtree"}, {"ترتیبات", false, "Noto Sans Arabic"}, {"AI ترتیبات", true, ""}};
  for (const Case& c : cases) {
    ViewHarness h([&] {
      SidePanel p = SidePanel::make(false);
      p.title = c.title;
      return std::move(p).view();
    });
    gui::RecordingRenderer r = h.draw();
    ASSERT_EQ(r.paragraphs().size(), 1u) << c.title;
    const gui::RecordedParagraph& t = r.paragraphs()[0];
    if (c.spans) {
      EXPECT_GE(t.spans.size(), 2u);
    } else {
      EXPECT_EQ(t.font.family, c.family);
      if (std::string(c.family) == "Figtree") {
        EXPECT_EQ(t.font.weight, gui::Font::Weight::Semibold);
      }
    }
  }
}

}  // namespace
}  // namespace qirt::view
