// Clicks, drags and right clicks on the pages.

#include <gtest/gtest.h>

#include "app/state/geometry.hpp"
#include "app/state/messages/input.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;

// Drives mouse messages through the update entry and checks the caret, selection, scroll and menu
// they leave. Points are given on a page in layout units, made by point_at from a block and byte
// offset, while thresholds and scrolling are in screen pixels; scale() converts between the two. A
// drag needs an earlier press, whose place becomes the anchor.
struct PointerTest : ::testing::Test {
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  float scale() const { return main::effective_zoom(app) * main::pixels_per_point; }
};

TEST_F(PointerTest, ClicksPlaceTheCaretAndSelectWordsAndBlocks) {
  app.completions = Completions{{"X"}, 0, 0, 0};
  main::update(app, msg::PagePressed{point_at(app, 1, 3)});
  EXPECT_EQ(app.editor.caret, (TextPos{1, 3}));
  EXPECT_FALSE(app.completions) << "a click removes the list";
  const std::size_t urdu = app.editor.script.blocks.size() - 1;
  const std::string& line = block_text(app, urdu);  // "سڑک خالی ہے ..."
  const std::size_t word = line.find("خالی");
  // The letters of this word take two bytes each in UTF-8, so word + 2 lies after its first
  // letter, on a character boundary inside the word.
  main::update(app, msg::PageDoubleClicked{point_at(app, urdu, word + 2)});
  EXPECT_EQ(app.editor.selection().start(), (TextPos{urdu, word}));
  EXPECT_EQ(app.editor.selection().end(), (TextPos{urdu, word + std::string("خالی").size()}));
  main::update(app, msg::PageTripleClicked{point_at(app, 1, 3)});
  EXPECT_EQ(app.editor.selection().start(), (TextPos{1, 0}));
  EXPECT_EQ(app.editor.selection().end(), (TextPos{1, block_text(app, 1).size()}));
}

TEST_F(PointerTest, ADragStartsPastFourPixels) {
  const msg::PagePoint press = point_at(app, 1, 3);
  main::update(app, msg::PagePressed{press});
  const float s = scale();
  // Dividing by s turns three screen pixels into page units, so the threshold holds at whatever
  // zoom the app starts with.
  main::update(app, msg::PageDragged{{press.page, press.x + 3 / s, press.y}});
  EXPECT_EQ(app.editor.anchor, app.editor.caret) << "3 px selects nothing";
  main::update(app, msg::PageDragged{point_at(app, 1, 10)});
  // The anchor is the pressed place, not the point where the drag passed the threshold.
  EXPECT_EQ(app.editor.anchor, (TextPos{1, 3}));
  EXPECT_EQ(app.editor.caret, (TextPos{1, 10}));
  main::update(app, msg::PagePressed{press});
  main::update(app, msg::PageDragged{{press.page, press.x + 5 / s, press.y}});
  EXPECT_EQ(app.editor.anchor, (TextPos{1, 3}));
  EXPECT_NE(app.editor.caret, app.editor.anchor) << "5 px extends";
}

TEST_F(PointerTest, ADragNearTheViewEdgeScrolls) {
  App a = app_with_script(clock, long_script());
  a.viewport_height = 600;
  const float s = main::effective_zoom(a) * main::pixels_per_point;
  main::update(a, msg::PagePressed{point_at(a, 1, 0)});
  struct Case {
    float u;  // the point's height in the view
    float step;
  };
  for (const Case c : {Case{600 - 26, 10}, Case{600 + 200, 60}, Case{300, 0}}) {
    // Each drag may scroll, so the offset is put back first and every case measures one step.
    a.scroll_y = 400;
    // Turns a height in the view into one on the page: add the scroll, take off the page's top,
    // then divide by the scale.
    const float y = (a.scroll_y + c.u - main::page_top(a, 0)) / s;
    main::update(a, msg::PageDragged{{0, 100, y}});
    EXPECT_FLOAT_EQ(a.scroll_y, 400 + c.step) << c.u;
  }
}

TEST_F(PointerTest, RightClickInsideASelectionKeepsItAndOpensTheMenu) {
  editor::set_selection(app.editor, 1, 0, 1, 5);
  // Offset 5 is the selection's end, and a click there still counts as inside; offset 9 below is
  // outside and moves the caret.
  for (std::size_t offset : {2u, 5u}) {
    main::update(app, msg::PageRightClicked{point_at(app, 1, offset)});
    EXPECT_EQ(app.editor.selection(), (Selection{{1, 0}, {1, 5}})) << offset;
    EXPECT_TRUE(app.context_menu);
  }
  main::update(app, msg::PageRightClicked{point_at(app, 1, 9)});
  EXPECT_EQ(app.editor.selection(), (Selection{{1, 9}, {1, 9}}));
}

}  // namespace
}  // namespace qirt
