#include "app/ui/option_picker.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "app/tests/ui_support/fonts.hpp"

namespace qirt {
namespace {

using Appearance = std::uint8_t;
const std::vector<ui::OptionItem<Appearance>> kAppearance = {{0, "Auto"}, {1, "Light"}, {2, "Dark"}, {3, "Sepia"}};

std::vector<std::string> labels(const std::vector<ui::PickerSegment<Appearance>>& segments) {
  std::vector<std::string> out;
  for (const auto& s : segments) out.push_back(s.label);
  return out;
}

int selected_count(const std::vector<ui::PickerSegment<Appearance>>& segments) {
  return static_cast<int>(std::count_if(segments.begin(), segments.end(), [](const auto& s) { return s.selected; }));
}

TEST(OptionPicker, UrduReversesTheOrder) {
  EXPECT_EQ(labels(ui::picker_segments(false, kAppearance, Appearance{2})),
            (std::vector<std::string>{"Auto", "Light", "Dark", "Sepia"}));
  EXPECT_EQ(labels(ui::picker_segments(true, kAppearance, Appearance{2})),
            (std::vector<std::string>{"Sepia", "Dark", "Light", "Auto"}));  // "Auto" rightmost
}

TEST(OptionPicker, OneSelectedWhenTheValueIsAnOptionElseNone) {
  EXPECT_EQ(selected_count(ui::picker_segments(false, kAppearance, Appearance{3})), 1);
  EXPECT_TRUE(ui::picker_segments(false, kAppearance, Appearance{3})[3].selected);
  const std::vector<ui::OptionItem<std::uint32_t>> goals = {{0, "None"}, {250, "250"}, {500, "500"}, {1000, "1000"}};
  for (const auto& s : ui::picker_segments(false, goals, std::uint32_t{750})) EXPECT_FALSE(s.selected) << s.label;
  // The title field's size: "Auto" is the absent size.
  const std::vector<ui::OptionItem<std::optional<std::uint8_t>>> sizes = {{std::nullopt, "Auto"}, {12, "12"}, {24, "24"}};
  const auto none = ui::picker_segments(false, sizes, std::optional<std::uint8_t>{});
  EXPECT_TRUE(none[0].selected);
  EXPECT_FALSE(none[1].selected);
  EXPECT_TRUE(ui::picker_segments(false, sizes, std::optional<std::uint8_t>{24})[2].selected);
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
  for (int a : {1, 2, 3, 9}) EXPECT_EQ(width_with(static_cast<Appearance>(a)), first) << a;
}

}  // namespace
}  // namespace qirt
