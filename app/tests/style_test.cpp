/*
 * Pins the looks that the style functions give for each state of a control. Each test puts a
 * palette in force with `use`, calls a style function and compares the result with colours from
 * that palette or with fixed numbers. Variant 0 stands for DARK, 1 for LIGHT and 2 for SEPIA. Some
 * functions give the style directly; others take a choice first and return a function of the
 * theme, and for buttons also of the status, hence the double calls. The palette is shared state,
 * so it must be set before the style is asked for.
 */
#include "app/ui/style.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace qirt {
namespace {

using gui::ButtonStatus;
using gui::Color;

class StyleTest : public ::testing::Test {
 protected:
  // Sets both values each time, so contrast left over from an earlier call cannot leak into the
  // next check.
  void use(std::uint8_t variant, std::uint8_t high = 0) {
    theme::set_palette_variant(variant);
    theme::set_high_contrast(high);
  }
  // Runs after every test, also when an assertion ended it early, so the next one starts from
  // variant 0 with high contrast off.
  void TearDown() override { use(0); }
  gui::Theme theme_ = gui::Theme::light();  // ignored by every style
};

// The casts keep the low eight bits after each shift: 0xC6613F gives 0xC6, then 0x61 out of
// 0xC661, then 0x3F. Alpha is a fraction from 0 to 1.
Color hex(std::uint32_t rgb, float alpha = 1) {
  return Color::rgb8(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                     static_cast<std::uint8_t>(rgb), alpha);
}

// The same theme object goes into both calls and only the variant changes, so a differing
// background can only come from the palette.
TEST_F(StyleTest, StylesReadThePaletteInForceNotTheToolkitTheme) {
  use(0);
  EXPECT_EQ(style::primary_button(theme_, ButtonStatus::Active).background, gui::Background(ui::DARK.accent));
  use(2);
  EXPECT_EQ(style::primary_button(theme_, ButtonStatus::Active).background, gui::Background(ui::SEPIA.accent));
}

TEST_F(StyleTest, PrimaryButtonDisabledInDark) {
  use(0);
  const auto s = style::primary_button(theme_, ButtonStatus::Disabled);
  EXPECT_EQ(s.background, gui::Background(hex(0x363532)));
  EXPECT_EQ(s.text_color, hex(0xFFFFFF));
  EXPECT_EQ(s.border.radius, gui::Radius(8));
}

TEST_F(StyleTest, FocusedTextInputInLight) {
  use(1);
  // Focus wins over hover: the border and fill must be the same whether or not the pointer is over
  // the field.
  for (bool hovered : {false, true}) {
    const auto s = style::text_input(theme_, {gui::TextInputStatus::Kind::Focused, hovered});
    EXPECT_EQ(s.border.color, hex(0xC6613F, 0.55f));
    EXPECT_EQ(s.border.width, 1.0f);
    EXPECT_EQ(s.background, gui::Background(ui::LIGHT.sunken));
  }
  EXPECT_EQ(style::text_input(theme_, {gui::TextInputStatus::Kind::Hovered}).border.color, ui::LIGHT.border_strong);
  EXPECT_EQ(style::text_input(theme_, {gui::TextInputStatus::Kind::Disabled}).border.color, ui::LIGHT.border);
  EXPECT_EQ(style::bare_text_input(theme_, {gui::TextInputStatus::Kind::Disabled}).value, ui::LIGHT.text_muted);
}

TEST_F(StyleTest, TagDotWithAndWithoutTag) {
  use(0);
  const auto none = style::tag_dot(std::nullopt)(theme_);
  // Without a tag the dot is a hollow ring, so the kind of background is checked and not a colour.
  // With a tag it is the reverse: filled, with a transparent border.
  EXPECT_EQ(none.background.kind, gui::Background::Kind::None);
  EXPECT_EQ(none.border.color, ui::DARK.text_muted);
  EXPECT_EQ(none.border.width, 1.25f);
  const auto blue = style::tag_dot(ui::TagColour::Blue)(theme_);
  EXPECT_EQ(blue.background, gui::Background(ui::DARK.tag_blue));
  EXPECT_EQ(blue.border.color, Color::transparent);
}

TEST_F(StyleTest, HeatCellAlphaFollowsTheFraction) {
  use(0);
  struct Case {
    float fraction;
    float alpha;  // negative: no fill
  };
  // The alpha is not the fraction itself, as 0.2 gives 0.4, so that small values remain visible.
  // Zero, negative and NaN fractions give an outlined empty cell, and 3.0 is held to 1.0.
  for (Case c : {Case{1.0f, 1.0f}, Case{0.2f, 0.4f}, Case{0.0f, -1}, Case{-0.5f, -1}, Case{NAN, -1},
                 Case{3.0f, 1.0f}}) {
    const auto s = style::heat_cell(c.fraction)(theme_);
    // The negative alpha only marks the cases without a fill; it is never compared with a colour.
    if (c.alpha < 0) {
      EXPECT_EQ(s.background.kind, gui::Background::Kind::None) << c.fraction;
      EXPECT_EQ(s.border.color, ui::DARK.border_strong) << c.fraction;
    } else {
      EXPECT_NEAR(s.background.color.a, c.alpha, 1e-6) << c.fraction;
      EXPECT_EQ(s.border.color, Color::transparent) << c.fraction;
    }
  }
}

TEST_F(StyleTest, SheetShadowScalesTheShadowAlpha) {
  use(0);
  EXPECT_NEAR(style::modal_sheet(theme_).shadow.color.a, 0.494f, 1e-6);
  EXPECT_EQ(style::modal_sheet(theme_).shadow.offset, (gui::Vector{0, 20}));
  use(1);
  // LIGHT.shadow has alpha 0.1, so the sheet's 0.13 is 1.3 times that and the popover's 0.05 is
  // half. The comparison allows for float rounding in the product.
  EXPECT_NEAR(style::modal_sheet(theme_).shadow.color.a, 0.13f, 1e-6);
  EXPECT_NEAR(style::popover(theme_).shadow.color.a, 0.05f, 1e-6);
  EXPECT_EQ(ui::LIGHT.shadow.a, 0.1f);  // the constant itself is untouched
}

TEST_F(StyleTest, SegmentFillsOnlyWhenHovered) {
  use(1);
  const auto unselected = style::segment(false);
  // Whole styles are compared, so pressing an unselected segment may not change any part of its
  // look.
  EXPECT_EQ(unselected(theme_, ButtonStatus::Pressed), unselected(theme_, ButtonStatus::Active));
  EXPECT_EQ(unselected(theme_, ButtonStatus::Active).background.kind, gui::Background::Kind::None);
  EXPECT_EQ(unselected(theme_, ButtonStatus::Hovered).background, gui::Background(ui::LIGHT.hover));
  // The selected segment is asked for while hovered and still has the raised fill: selection wins
  // over the hover fill.
  const auto selected = style::segment(true)(theme_, ButtonStatus::Hovered);
  EXPECT_EQ(selected.background, gui::Background(ui::LIGHT.raised));
  EXPECT_EQ(selected.border.color, ui::LIGHT.edge);
  EXPECT_NEAR(selected.shadow.color.a, 0.06f, 1e-6);
}

TEST_F(StyleTest, ChoiceCardPressedLooksActive) {
  use(2);
  for (bool selected : {false, true}) {
    const auto card = style::choice_card_button(selected);
    EXPECT_EQ(card(theme_, ButtonStatus::Pressed), card(theme_, ButtonStatus::Active));
    EXPECT_TRUE(card(theme_, ButtonStatus::Active).snap);
  }
  // Hover strengthens the border only on a card that is not selected; a selected one keeps the
  // accent border, so the choice stays visible under the pointer.
  EXPECT_EQ(style::choice_card_button(false)(theme_, ButtonStatus::Hovered).border.color, ui::SEPIA.border_strong);
  EXPECT_EQ(style::choice_card_button(true)(theme_, ButtonStatus::Hovered).border.color, ui::SEPIA.accent);
}

TEST_F(StyleTest, DisabledTogglerLooksUntoggled) {
  use(0);
  using K = gui::TogglerStatus::Kind;
  const auto off = style::toggler(theme_, {K::Active, false});
  // A disabled toggler that is on must equal an active one that is off, so the toggled flag has to
  // be ignored once the control is disabled.
  EXPECT_EQ(style::toggler(theme_, {K::Disabled, true}), off);
  EXPECT_EQ(off.background, ui::DARK.pressed);
  EXPECT_EQ(off.background_border_width, 1.0f);
  const auto on = style::toggler(theme_, {K::Hovered, true});
  EXPECT_EQ(on.background, ui::DARK.accent);
  EXPECT_EQ(on.foreground, ui::DARK.on_accent);
  EXPECT_EQ(on.padding_ratio, 0.18f);
}

TEST_F(StyleTest, ScrollerFullAlphaOnlyWhileHoveredOrDragged) {
  use(1);
  using K = gui::ScrollableStatus::Kind;
  // At rest the scroller is drawn at alpha 0.6; hovering and dragging give the palette colour
  // unchanged, alpha included.
  EXPECT_EQ(style::scrollable(theme_, {K::Active}).vertical_rail.scroller.color.a, 0.6f);
  EXPECT_EQ(style::scrollable(theme_, {K::Hovered}).vertical_rail.scroller.color, ui::LIGHT.border_strong);
  EXPECT_EQ(style::scrollable(theme_, {K::Dragged}).vertical_rail.scroller.color, ui::LIGHT.border_strong);
}

TEST_F(StyleTest, RowFillMovesSunkenTowardsHoverWhenSelected) {
  use(1);
  const Color a = ui::LIGHT.sunken, b = ui::LIGHT.hover;
  const Color got = style::row_fill_colour(false, false, true);
  // Selection alone moves each channel 0.4 of the way from sunken to hover: a channel going from
  // 0.9 to 0.8 would end at 0.86.
  EXPECT_NEAR(got.r, a.r + (b.r - a.r) * 0.4f, 1e-6);
  EXPECT_NEAR(got.b, a.b + (b.b - a.b) * 0.4f, 1e-6);
  // With all three flags set the first decides, and without it the second does. The third, the
  // selection, matters only when both others are false.
  EXPECT_EQ(style::row_fill_colour(true, true, true), ui::LIGHT.pressed);
  EXPECT_EQ(style::row_fill_colour(false, true, true), ui::LIGHT.hover);
  EXPECT_EQ(style::row_fill_colour(false, false, false), ui::LIGHT.sunken);
}

TEST_F(StyleTest, CapturedIndexOutsideTheListGivesNoFill) {
  auto list = std::make_shared<const std::vector<Color>>(std::vector<Color>{Color::white});
  EXPECT_EQ(style::list_colour_fill(list, 0)(theme_).background, gui::Background(Color::white));
  // Index 1 is one past the end of a list with a single colour. That and a null list must both
  // give no fill, so the pointer and the bound have to be checked before the access.
  EXPECT_EQ(style::list_colour_fill(list, 1)(theme_).background.kind, gui::Background::Kind::None);
  EXPECT_EQ(style::list_colour_fill(nullptr, 0)(theme_).background.kind, gui::Background::Kind::None);
}

TEST_F(StyleTest, ButtonKindsAndTones) {
  use(0);
  EXPECT_EQ(style::button_of_kind(1)(theme_, ButtonStatus::Active), style::secondary_button(theme_, ButtonStatus::Active));
  EXPECT_EQ(style::button_of_kind(3)(theme_, ButtonStatus::Hovered),
            style::accent_text_button(theme_, ButtonStatus::Hovered));
  // A number with no button kind of its own falls back to the ghost button, so a style is still
  // returned.
  EXPECT_EQ(style::button_of_kind(9)(theme_, ButtonStatus::Active), style::ghost_button(theme_, ButtonStatus::Active));
  EXPECT_EQ(style::tone_colour(0), ui::DARK.text_muted.with_alpha(0.7f));
  EXPECT_EQ(style::tone_colour(4), ui::DARK.danger);
  // Only the first two corners are rounded; the other two stay square.
  EXPECT_EQ(style::bar_segment(Color::white, 4, false)(theme_).border.radius, gui::Radius(4, 4, 0, 0));
  // The radius is half the value passed in, which gives a track of that thickness fully rounded
  // ends.
  EXPECT_EQ(style::track(10)(theme_).border.radius, gui::Radius(5));
}

}  // namespace
}  // namespace qirt
