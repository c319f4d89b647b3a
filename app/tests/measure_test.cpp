#include "app/ui/measure.hpp"

#include <gtest/gtest.h>

#include "app/tests/ui_support/fonts.hpp"
#include "app/ui/script_text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt {
namespace {

class Measure : public ::testing::Test {
 protected:
  void SetUp() override { ui::clear_text_width_cache(); }
  void TearDown() override { ui::clear_text_width_cache(); }
  // The width the toolkit lays `element` out at without a limit.
  float laid_out_width(gui::Element element) {
    gui::Tree tree = gui::Tree::of(element.widget());
    return element->layout(tree, fonts_.system(), gui::Limits(gui::Size{0, 0}, gui::Size{1e6f, 1e6f})).size.width;
  }
  testing::ShippedFonts fonts_;
};

TEST_F(Measure, SizeBitsAndBoldAreSeparateEntries) {
  const float a = ui::text_width("Scene colour", 13.0f, false);
  EXPECT_GT(a, 0.0f);
  ui::text_width("Scene colour", 13.5f, false);
  EXPECT_EQ(ui::text_width_cache_size(), 2u);
  const float bold = ui::text_width("Scene colour", 13.0f, true);
  EXPECT_EQ(ui::text_width_cache_size(), 3u);
  EXPECT_GT(bold, a);
  EXPECT_EQ(ui::text_width("Scene colour", 13.0f, false), a);
  EXPECT_EQ(ui::text_width_cache_size(), 3u);
  EXPECT_EQ(ui::text_width("", 13.0f, false), 0.0f);
}

TEST_F(Measure, CacheEmptiesBeforeInsertingPastItsBound) {
  for (int i = 0; i < 4097; ++i) ui::text_width(std::to_string(i), 12.0f, false);
  EXPECT_EQ(ui::text_width_cache_size(), 4097u);
  ui::text_width("one more", 12.0f, false);
  EXPECT_EQ(ui::text_width_cache_size(), 1u);
}

TEST_F(Measure, MeasuredWidthIsTheDrawnWidth) {
  for (const char* s : {"Scene colour", "ترتیبات", "Find “ali”"}) {
    EXPECT_NEAR(ui::text_width(s, 13.0f, false), laid_out_width(ui::label(s, 13.0f, gui::Color::black, false)), 0.01f)
        << s;
    EXPECT_NEAR(ui::text_width(s, 13.0f, true), laid_out_width(ui::label(s, 13.0f, gui::Color::black, true)), 0.01f)
        << s;
  }
  // Mixed text is measured run by run, as its spans are set.
  const float mixed = ui::text_width("INT. گھر", 13.0f, false);
  EXPECT_NEAR(mixed, laid_out_width(ui::label("INT. گھر", 13.0f, gui::Color::black, false)), 1.0f);
}

// A label that fits is itself; one that does not is cut to its room, showing
// its start and reporting the end it was cut at: the right of English, the
// left of Urdu, whichever the interface.
TEST_F(Measure, FittedLabelCutsToItsRoomAndSaysWhere) {
  struct Case {
    const char* text;
    float room;  // less than the text's width by this much; 0: exactly its width
    bool fitted, cut_at_left;
  };
  const Case cases[] = {
      {"Line spacing", 0, true, false}, {"Line spacing", 1, false, false},
      {"سطروں کا فاصلہ", 0, true, false}, {"سطروں کا فاصلہ", 20, false, true},
      {"INT. گھر", 10, false, false},
  };
  for (const Case& c : cases) {
    const float width = ui::text_width(c.text, 13.0f, false);
    ui::FittedLine line = ui::fitted_label(c.text, 13.0f, gui::Color::black, false, width - c.room);
    EXPECT_EQ(line.fitted, c.fitted) << c.text;
    EXPECT_EQ(line.cut_at_left, c.cut_at_left) << c.text;
    gui::Tree tree = gui::Tree::of(line.element.widget());
    const gui::Node node = line.element->layout(tree, fonts_.system(), gui::Limits(gui::Size{0, 0}, gui::Size{1e6f, 1e6f}));
    if (c.fitted) EXPECT_NEAR(node.size.width, width, 0.01f) << c.text;
    else EXPECT_FLOAT_EQ(node.size.width, width - c.room) << "cut to its room: " << c.text;
    EXPECT_LT(node.size.height, 13.0f * 2) << "one line: " << c.text;
  }
}

}  // namespace
}  // namespace qirt
