// The small shared parts: what they send, their sizes and their reading order.

#include <gtest/gtest.h>

#include "app/state/message.hpp"
#include "app/tests/view/view_harness.hpp"
#include "app/view/icons.hpp"
#include "app/view/shared_parts.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

using testing::InterfaceLanguage;
using testing::ViewHarness;

// Builds small view parts in a ViewHarness and checks what a click on them sends, how large they
// are laid out and which side they read from. The harness takes a function that builds the
// element. The tests then read the messages it gathered, the layout tree, or the quads and
// paragraphs that a draw recorded. Both reading directions go through the same code, with the
// expected positions mirrored.
TEST(SharedParts, SwitchAndTogglesSendTheirMessageUnlessAlreadyOn) {
  struct Case { const char* name; std::function<gui::Element()> build; bool sends; } cases[] = {
      {"switch off", [] { return top_bar_button(icons::plus(), false, Message(MessageTag::ToggleRail)); }, true},
      {"switch on", [] { return top_bar_button(icons::plus(), true, Message(MessageTag::ToggleRail)); }, false},
      {"text toggle", [] { return text_toggle_button(gui::TooltipPosition::Bottom, "Aa", "Match case", true,
                                                     Message(MessageTag::ToggleRail)); }, true},
      {"icon button", [] { return icon_button(icons::plus(), Message(MessageTag::ToggleRail)); }, true},
  };
  for (const Case& c : cases) {
    ViewHarness h(c.build);
    h.click({10, 10});
    // The text toggle is built with true as well, yet it must send. The top bar button built with
    // true is the one case that stays silent.
    EXPECT_EQ(h.messages.size(), c.sends ? 1u : 0u) << c.name;
  }
  ViewHarness square([] { return icon_button(icons::plus(), Message(MessageTag::ToggleRail)); });
  EXPECT_FLOAT_EQ(square.layout().size.width, 28);
  EXPECT_FLOAT_EQ(square.layout().size.height, 28);
  ViewHarness toggle([] { return text_toggle_button(gui::TooltipPosition::Bottom, "Aa", "Match case", true,
                                                    Message(MessageTag::ToggleRail)); });
  EXPECT_FLOAT_EQ(toggle.layout().size.height, 25);
  const gui::RecordingRenderer r = toggle.draw();
  // Stops the test when the text is missing, since the next line dereferences the result.
  ASSERT_TRUE(testing::paragraph_with(r, "Aa"));
  EXPECT_EQ(testing::paragraph_with(r, "Aa")->color, palette_colour(19));
}

TEST(SharedParts, EmptyStateAndTwoPanesReadFromTheirSide) {
  for (bool rtl : {false, true}) {
    InterfaceLanguage language(rtl);
    ViewHarness h([rtl] { return empty_state(rtl, "No scenes yet", "Scene headings such as INT. start a scene"); },
                  {300, 200});
    const gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* title = testing::paragraph_with(r, "No scenes yet");
    ASSERT_TRUE(title);
    if (rtl) {
      // Right to left, the title's right edge is what counts: origin plus ink width must come to
      // 300 - 18 = 282, within 4.
      EXPECT_NEAR(title->origin.x + title->ink.width, 300 - 18, 4.0f);
    } else {
      EXPECT_NEAR(title->origin.x, 18, 2.0f);
    }
    ViewHarness panes([rtl] {
      // The outer container fixes the width at 300, so the far edge of the row is known.
      gui::Container c(two_pane_row(rtl, 40, gui::fixed_space(40, 20), gui::fixed_space(10, 10), gui::fixed_space(10, 10)));
      c.width(gui::Length::fixed(300));
      return c;
    });
    const gui::Node& row = panes.layout().children.at(0);
    ASSERT_EQ(row.children.size(), 2u);
    // The children are in visual order, so the 40 wide side pane is child 0 at x 0 left to right,
    // and child 1 at x 300 - 40 = 260 right to left.
    const float side_x = row.children[rtl ? 1 : 0].bounds().x;
    EXPECT_FLOAT_EQ(side_x, rtl ? 260 : 0);
  }
}

TEST(SharedParts, RevisionDotTakesTheLevelsColour) {
  for (std::uint8_t level : {std::uint8_t{1}, std::uint8_t{3}}) {
    ViewHarness h([level] { return revision_colour_dot(level); });
    const gui::RecordingRenderer r = h.draw();
    ASSERT_EQ(r.quads().size(), 1u);
    // The expected colour is looked up by level, so the test follows a change to the colours
    // themselves.
    const auto rgb = heading::revision_colour(level).rgb;
    EXPECT_EQ(r.quads()[0].background.color, gui::Color::rgb8(rgb[0], rgb[1], rgb[2]));
    EXPECT_FLOAT_EQ(r.quads()[0].bounds.width, 9);
  }
}

}  // namespace
}  // namespace qirt::view
