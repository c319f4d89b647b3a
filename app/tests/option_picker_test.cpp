/*
 * Checks a row of options with the current one marked, both as plain segments and as the finished
 * picker. The segment tests ask picker_segments which option is selected for a given value and
 * need neither fonts nor a window. The other two go through option_picker: one draws it in a
 * harness and reads the labels by position, the other lays it out with the shipped fonts and
 * compares widths.
 */
#include "app/ui/option_picker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "app/tests/ui_support/fonts.hpp"
#include "view/view_harness.hpp"

namespace qirt {
namespace {

using Appearance = std::uint8_t;
const std::vector<ui::OptionItem<Appearance>> kAppearance = {{0, "Auto"}, {1, "Light"}, {2, "Dark"}, {3, "Sepia"}};

int selected_count(const std::vector<ui::PickerSegment<Appearance>>& segments) {
  return static_cast<int>(std::count_if(segments.begin(), segments.end(), [](const auto& s) { return s.selected; }));
}

// The options read from the interface's side: "Auto" first, at the left in
// English and at the right in Urdu.
TEST(OptionPicker, TheOptionsReadFromTheInterfacesSide) {
  for (bool urdu : {false, true}) {
    testing::ViewHarness h(
        [&] {
          return ui::option_picker(urdu, kAppearance, Appearance{2}, [](Appearance) { return Message(MessageTag::ToggleRail); });
        },
        {400, 40});
    std::vector<gui::RecordedParagraph> drawn = h.draw().paragraphs();
    std::sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.ink.x < b.ink.x; });
    std::vector<std::string> left_to_right;  // a label's width-keeping bold copy lies under it
    // The copy shares its label's text and place, so after the sort the two are neighbours, and
    // comparing with the last kept text is enough to drop one.
    for (const gui::RecordedParagraph& p : drawn)
      if (left_to_right.empty() || left_to_right.back() != p.text) left_to_right.push_back(p.text);
    const std::vector<std::string> reading = {"Auto", "Light", "Dark", "Sepia"};
    EXPECT_EQ(left_to_right, urdu ? std::vector<std::string>(reading.rbegin(), reading.rend()) : reading);
  }
}

TEST(OptionPicker, OneSelectedWhenTheValueIsAnOptionElseNone) {
  EXPECT_EQ(selected_count(ui::picker_segments(kAppearance, Appearance{3})), 1);
  EXPECT_TRUE(ui::picker_segments(kAppearance, Appearance{3})[3].selected);
  const std::vector<ui::OptionItem<std::uint32_t>> goals = {{0, "None"}, {250, "250"}, {500, "500"}, {1000, "1000"}};
  // 750 lies between 500 and 1000: a segment is selected by equality with the value, not by
  // nearness, so none is marked.
  for (const auto& s : ui::picker_segments(goals, std::uint32_t{750})) EXPECT_FALSE(s.selected) << s.label;
  // The title field's size: "Auto" is the absent size.
  const std::vector<ui::OptionItem<std::optional<std::uint8_t>>> sizes = {{std::nullopt, "Auto"}, {12, "12"}, {24, "24"}};
  const auto none = ui::picker_segments(sizes, std::optional<std::uint8_t>{});
  EXPECT_TRUE(none[0].selected);
  EXPECT_FALSE(none[1].selected);
  EXPECT_TRUE(ui::picker_segments(sizes, std::optional<std::uint8_t>{24})[2].selected);
}

TEST(OptionPicker, WidthDoesNotChangeWithTheSelection) {
  testing::ShippedFonts fonts;
  const auto width_with = [&](Appearance current) {
    gui::Element picker = ui::option_picker(false, kAppearance, current, [](Appearance a) { return int(a); });
    gui::Tree tree = gui::Tree::of(picker.widget());
    return picker->layout(tree, fonts.system(), gui::Limits(gui::Size{0, 0}, gui::Size{1000, 100})).size.width;
  };
  const float first = width_with(0);
  EXPECT_GT(first, 0.0f);
  // 9 is no option, so the loop also covers the picker with nothing selected, which must be as
  // wide as the others.
  for (int a : {1, 2, 3, 9}) EXPECT_EQ(width_with(static_cast<Appearance>(a)), first) << a;
}

}  // namespace
}  // namespace qirt
