/*
 * Checks the element through which the pages ask for an input method and turn its events into
 * messages. The two callbacks prefix their text with "typed:" or "compose:", so the application's
 * log shows which one ran and in what order. One test sets the element beside a text field, where
 * both may want the input method; the others use it alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ui/page_ime_target.hpp"
#include "app/ui/text_field.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "widget_fixture.hpp"

namespace qirt {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The caret rectangle is relative to the element: with the pages 30.8 down the window, its y of 30
// is requested as 60.8.
PageImeTarget target(bool active) {
  return PageImeTarget([](std::string t) { return "typed:" + t; }, [](std::string t) { return "compose:" + t; })
      .active(active)
      .caret({40, 30, 1, 20})
      .preedit(std::string("ک"));
}

TEST(PageImeTarget, LosesToAFocusedFieldInEitherOrder) {
  // Both orders are tried so that the winner cannot depend on the place in the column.
  for (bool field_first : {true, false}) {
    auto h = start_widget({[field_first](const WidgetApp& app) -> gui::Element {
                             gui::Element field = gui::container(field::make("", app.value).on_input(
                                                                     [](std::string t) { return "input:" + t; }))
                                                      .width(gui::Length::fixed(200));
                             gui::Element pages = gui::container(target(true))
                                                      .width(gui::Length::fixed(300))
                                                      .height(gui::Length::fixed(200));
                             if (field_first) return gui::column(std::move(field), std::move(pages));
                             return gui::column(std::move(pages), std::move(field));
                           },
                           "",
                           {400, 300}});
    // The field is 30.8 high, so 15 is near its middle; under the pages, which are 200 high, that
    // becomes 215.
    const float field_y = field_first ? 15.f : 215.f;
    const float pages_top = field_first ? 30.8f : 0.f;
    h->frame();
    ASSERT_TRUE(h->input_method());
    EXPECT_TRUE(h->input_method()->enabled);
    EXPECT_NEAR(h->input_method()->caret.x, 40, 0.01) << field_first;  // the pages' caret
    EXPECT_NEAR(h->input_method()->caret.y, pages_top + 30, 0.5) << field_first;
    // The click focuses the field. Until then the pages hold the request.
    h->send({move(100, field_y), press(), release()});
    h->frame();
    EXPECT_NEAR(h->input_method()->caret.x, 5, 0.01) << field_first;  // the focused field's caret
    EXPECT_FALSE(h->input_method()->preedit) << field_first;
  }
}

TEST(PageImeTarget, CommitClearsTheCompositionFirst) {
  auto h = start_widget({[](const WidgetApp&) -> gui::Element { return target(true); }, "", {400, 300}});
  // The commit sends an empty composition before the typed text, so the composed letters do not
  // stand beside the final ones. Closing sends one more, though the composition is already empty.
  h->send({gui::ImePreedit{"کی", std::nullopt}, gui::ImeCommit{"کیا"}, gui::ImeClosed{}});
  EXPECT_THAT(log_of(*h), ElementsAre("compose:کی", "compose:", "typed:کیا", "compose:"));
}

TEST(PageImeTarget, InactiveNeverAsksAndNeverTypes) {
  auto h = start_widget({[](const WidgetApp&) -> gui::Element { return target(false); }, "", {400, 300}});
  h->frame();
  // Accepts either no request at all or one that is not enabled.
  EXPECT_FALSE(h->input_method() && h->input_method()->enabled);
  // Four events leave two empty compositions: neither the committed text nor the composed letter
  // reaches the application.
  h->send({gui::ImeOpened{}, gui::ImeCommit{"x"}, gui::ImePreedit{"ک", std::nullopt}, gui::ImeClosed{}});
  EXPECT_THAT(log_of(*h), ElementsAre("compose:", "compose:"));  // a composition wiped at once
}

}  // namespace
}  // namespace qirt
