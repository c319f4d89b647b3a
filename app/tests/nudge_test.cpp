/*
 * Draws the same Urdu word plainly and through nudge_text, then compares where the ink begins and
 * what size layout gives. frame_of renders a view in a headless window and first_inked_row scans
 * the picture, so the drawing is judged by its pixels.
 */
#include <gtest/gtest.h>

#include "app/tests/ui_support/fonts.hpp"
#include "app/ui/script_text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/headless.hpp"

namespace qirt {
namespace {

// The program needs a state type, but the view depends on nothing that changes.
struct Nothing {};

// The first row from the top with any dark pixel.
int first_inked_row(const gui::Screenshot& shot) {
  for (std::uint32_t y = 0; y < shot.height; ++y)
    for (std::uint32_t x = 0; x < shot.width; ++x)
      if (shot.rgba[(y * shot.width + x) * 4] < 128) return static_cast<int>(y);
  // No ink at all; the test asserts against this before it compares rows.
  return -1;
}

gui::Screenshot frame_of(testing::ShippedFonts& fonts, std::function<gui::Element()> view) {
  gui::Program<Nothing, int> program;
  program.boot = [] { return std::pair{Nothing{}, gui::Task<int>::none()}; };
  program.update = [](Nothing&, int) { return gui::Task<int>::none(); };
  program.view = [view](const Nothing&) {
    gui::Container c(view());
    // Leaves room above the text, so a line drawn higher still falls inside the frame.
    c.padding(10);
    return gui::Element(std::move(c));
  };
  // The deleter does nothing because fonts owns the text system; fonts must therefore outlive the
  // host, which ends with this function.
  auto host = gui::Headless::start(program, std::shared_ptr<gui::TextSystem>(&fonts.system(), [](auto*) {}),
                                   {gui::Size{200, 60}, 2});
  return host->frame();
}

TEST(Nudge, RightToLeftTextIsDrawnOnePixelHigherAndLaidOutInPlace) {
  testing::ShippedFonts fonts;
  const auto plain = [] { return gui::Element(ui::colored_text("منظر", 14, gui::Color::black)); };
  const auto nudged = [] { return ui::nudge_text("منظر", ui::colored_text("منظر", 14, gui::Color::black)); };
  const int before = first_inked_row(frame_of(fonts, plain));
  const int after = first_inked_row(frame_of(fonts, nudged));
  ASSERT_GE(before, 0);
  EXPECT_EQ(after, before - 2);  // one logical pixel at device scale 2

  gui::Element a = plain(), b = nudged();
  gui::Tree ta = gui::Tree::of(a.widget()), tb = gui::Tree::of(b.widget());
  const gui::Limits limits(gui::Size{0, 0}, gui::Size{200, 60});
  // Equal layout results mean the nudge moves only the drawing, so neighbouring elements don't
  // shift.
  EXPECT_EQ(a->layout(ta, fonts.system(), limits), b->layout(tb, fonts.system(), limits));
}

}  // namespace
}  // namespace qirt
