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

TEST_F(Measure, FittedLabelWrapsOnlyWhenTooNarrow) {
  const float w = ui::text_width("Line spacing", 13.0f, false);
  gui::Element fits = ui::fitted_label(false, "Line spacing", 13.0f, gui::Color::black, false, w);
  EXPECT_NE(dynamic_cast<gui::Container*>(&fits.widget()), nullptr);  // the one-line label, aligned
  gui::Element narrow = ui::fitted_label(false, "Line spacing", 13.0f, gui::Color::black, false, w - 1);
  auto* wrapping = dynamic_cast<gui::Text*>(&narrow.widget());
  ASSERT_NE(wrapping, nullptr);
  EXPECT_EQ(wrapping->size().width, gui::Length::fill());
}

TEST_F(Measure, UrduThatDoesNotFitIsRightAlignedEvenInAnEnglishLayout) {
  gui::Element narrow = ui::fitted_label(false, "سطروں کا فاصلہ", 13.0f, gui::Color::black, false, 5);
  gui::Tree tree = gui::Tree::of(narrow.widget());
  narrow->layout(tree, fonts_.system(), gui::Limits(gui::Size{0, 0}, gui::Size{200, 1e6f}));
  auto* t = dynamic_cast<gui::Text*>(&narrow.widget());
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->paragraph(), nullptr);
  EXPECT_EQ(t->paragraph()->spec().horizontal, gui::Alignment::End);
}

}  // namespace
}  // namespace qirt
