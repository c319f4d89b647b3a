/*
 * Pins the colours of the dark, light and sepia palettes, with and without high contrast, and the
 * way one is chosen. The variant and contrast setters leave a setting behind that current_palette
 * and toolkit_theme read later, so a test sets first and reads after. The fixture puts both
 * settings back so that no test depends on the one before it. Expected colours are written out as
 * hex values, so a changed palette must be changed here too.
 */
#include "app/ui/theme.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace qirt {
namespace {

// Red, green and blue as 0xRRGGBB, with the opacity kept apart as a fraction from 0 to 1.
struct Hex {
  std::uint32_t rgb;
  float alpha;
};

gui::Color colour(Hex h) {
  // The casts keep the low eight bits after each shift: 0xF5F4EF gives 0xF5, then 0xF4 out of
  // 0xF5F4, then 0xEF.
  return gui::Color::rgb8(static_cast<std::uint8_t>(h.rgb >> 16), static_cast<std::uint8_t>(h.rgb >> 8),
                          static_cast<std::uint8_t>(h.rgb), h.alpha);
}

// The palette's colours in slot order.
std::array<gui::Color, 29> slots(const ui::Palette& p) {
  // The order here is the row order of kTable, so a colour added or moved must change in both
  // places, along with the size 29. The page shadow is not among them and has its own test.
  return {p.background, p.sunken, p.surface, p.hover, p.pressed, p.raised, p.border, p.border_strong,
          p.text, p.text_secondary, p.text_muted, p.accent, p.accent_hover, p.accent_pressed, p.on_accent,
          p.accent_wash, p.accent_selection, p.accent_focus, p.edge, p.accent_text, p.success, p.danger,
          p.shadow, p.backdrop, p.tag_rose, p.tag_orange, p.tag_green, p.tag_blue, p.tag_violet};
}

// Columns: dark, dark high contrast, light, light high contrast, sepia, sepia high contrast.
const Hex kTable[29][6] = {
    {{0x262624, 1.0f}, {0x262624, 1.0f}, {0xF5F4EF, 1.0f}, {0xF5F4EF, 1.0f}, {0xE9DFCB, 1.0f}, {0xE9DFCB, 1.0f}},
    {{0x1F1E1D, 1.0f}, {0x1F1E1D, 1.0f}, {0xEFEEE7, 1.0f}, {0xEFEEE7, 1.0f}, {0xE1D5BD, 1.0f}, {0xE1D5BD, 1.0f}},
    {{0x30302E, 1.0f}, {0x30302E, 1.0f}, {0xFFFFFF, 1.0f}, {0xFFFFFF, 1.0f}, {0xFBF7EE, 1.0f}, {0xFBF7EE, 1.0f}},
    {{0x363532, 1.0f}, {0x363532, 1.0f}, {0xE7E5DD, 1.0f}, {0xE7E5DD, 1.0f}, {0xD9CCB1, 1.0f}, {0xD9CCB1, 1.0f}},
    {{0x3E3D39, 1.0f}, {0x3E3D39, 1.0f}, {0xE4E1D8, 1.0f}, {0xE4E1D8, 1.0f}, {0xCFC0A2, 1.0f}, {0xCFC0A2, 1.0f}},
    {{0x3E3D39, 1.0f}, {0x3E3D39, 1.0f}, {0xFFFFFF, 1.0f}, {0xFFFFFF, 1.0f}, {0xFBF7EE, 1.0f}, {0xFBF7EE, 1.0f}},
    {{0x393834, 1.0f}, {0x48463F, 1.0f}, {0xE6E3DA, 1.0f}, {0xD6D2C6, 1.0f}, {0xD8CAAD, 1.0f}, {0xC4B18D, 1.0f}},
    {{0x48463F, 1.0f}, {0x48463F, 1.0f}, {0xD6D2C6, 1.0f}, {0xD6D2C6, 1.0f}, {0xC4B18D, 1.0f}, {0xC4B18D, 1.0f}},
    {{0xF2F0E8, 1.0f}, {0xF2F0E8, 1.0f}, {0x141413, 1.0f}, {0x141413, 1.0f}, {0x33281C, 1.0f}, {0x33281C, 1.0f}},
    {{0xC2C0B6, 1.0f}, {0xF2F0E8, 1.0f}, {0x3D3D3A, 1.0f}, {0x141413, 1.0f}, {0x5A4A35, 1.0f}, {0x33281C, 1.0f}},
    {{0x9C9A92, 1.0f}, {0xC2C0B6, 1.0f}, {0x6F6E68, 1.0f}, {0x3D3D3A, 1.0f}, {0x6B5A43, 1.0f}, {0x5A4A35, 1.0f}},
    {{0xCC6B48, 1.0f}, {0xCC6B48, 1.0f}, {0xC6613F, 1.0f}, {0xC6613F, 1.0f}, {0xB8613D, 1.0f}, {0xB8613D, 1.0f}},
    {{0xD87C58, 1.0f}, {0xD87C58, 1.0f}, {0xD06E4C, 1.0f}, {0xD06E4C, 1.0f}, {0xC46F4A, 1.0f}, {0xC46F4A, 1.0f}},
    {{0xB85A39, 1.0f}, {0xB85A39, 1.0f}, {0xAF5232, 1.0f}, {0xAF5232, 1.0f}, {0xA3542F, 1.0f}, {0xA3542F, 1.0f}},
    {{0xFFFFFF, 1.0f}, {0xFFFFFF, 1.0f}, {0xFFFFFF, 1.0f}, {0xFFFFFF, 1.0f}, {0xFFFFFF, 1.0f}, {0xFFFFFF, 1.0f}},
    {{0xD97757, 0.16f}, {0xD97757, 0.16f}, {0xC6613F, 0.12f}, {0xC6613F, 0.12f}, {0xB8613D, 0.15f}, {0xB8613D, 0.15f}},
    {{0xD97757, 0.32f}, {0xD97757, 0.32f}, {0xC6613F, 0.24f}, {0xC6613F, 0.24f}, {0xB8613D, 0.28f}, {0xB8613D, 0.28f}},
    {{0xD97757, 0.6f}, {0xD97757, 0.6f}, {0xC6613F, 0.55f}, {0xC6613F, 0.55f}, {0xB8613D, 0.6f}, {0xB8613D, 0.6f}},
    {{0xFFFFFF, 0.06f}, {0xFFFFFF, 0.06f}, {0xE9E6DE, 1.0f}, {0xE9E6DE, 1.0f}, {0xDDD0B5, 1.0f}, {0xDDD0B5, 1.0f}},
    {{0xE5906F, 1.0f}, {0xE5906F, 1.0f}, {0xA74E2D, 1.0f}, {0xA74E2D, 1.0f}, {0x9A4E2E, 1.0f}, {0x9A4E2E, 1.0f}},
    {{0x7DB38C, 1.0f}, {0x7DB38C, 1.0f}, {0x3F7F55, 1.0f}, {0x3F7F55, 1.0f}, {0x3F7A4E, 1.0f}, {0x3F7A4E, 1.0f}},
    {{0xE5766A, 1.0f}, {0xE5766A, 1.0f}, {0xB8463A, 1.0f}, {0xB8463A, 1.0f}, {0xA8423A, 1.0f}, {0xA8423A, 1.0f}},
    {{0x000000, 0.38f}, {0x000000, 0.38f}, {0x141413, 0.1f}, {0x141413, 0.1f}, {0x3A2A12, 0.14f}, {0x3A2A12, 0.14f}},
    {{0x121110, 0.5f}, {0x121110, 0.5f}, {0x141413, 0.16f}, {0x141413, 0.16f}, {0x33281C, 0.18f}, {0x33281C, 0.18f}},
    {{0xE07A8F, 1.0f}, {0xE07A8F, 1.0f}, {0xBF4A63, 1.0f}, {0xBF4A63, 1.0f}, {0xB0425A, 1.0f}, {0xB0425A, 1.0f}},
    {{0xE59A52, 1.0f}, {0xE59A52, 1.0f}, {0xC9702A, 1.0f}, {0xC9702A, 1.0f}, {0xBF6A26, 1.0f}, {0xBF6A26, 1.0f}},
    {{0x7DB38C, 1.0f}, {0x7DB38C, 1.0f}, {0x3F7F55, 1.0f}, {0x3F7F55, 1.0f}, {0x3F7A4E, 1.0f}, {0x3F7A4E, 1.0f}},
    {{0x6FA8C9, 1.0f}, {0x6FA8C9, 1.0f}, {0x2F7398, 1.0f}, {0x2F7398, 1.0f}, {0x2C6F92, 1.0f}, {0x2C6F92, 1.0f}},
    {{0xA98BD6, 1.0f}, {0xA98BD6, 1.0f}, {0x7558B3, 1.0f}, {0x7558B3, 1.0f}, {0x6E5596, 1.0f}, {0x6E5596, 1.0f}},
};

// Ties a pair of settings to its column in kTable. The column is twice the variant, plus one for
// high contrast: sepia with high contrast is 2 * 2 + 1 = 5.
struct Selection {
  std::uint8_t variant;
  bool high;
  int column;
};

class ThemeTest : public ::testing::Test {
 protected:
  // Back to dark with normal contrast. This runs after a failed check as well, so one failure does
  // not spill into later tests.
  void TearDown() override {
    theme::set_palette_variant(0);
    theme::set_high_contrast(0);
  }
};

TEST_F(ThemeTest, EveryPaletteMatchesItsHexTable) {
  for (Selection s : {Selection{0, false, 0}, Selection{0, true, 1}, Selection{1, false, 2},
                      Selection{1, true, 3}, Selection{2, false, 4}, Selection{2, true, 5}}) {
    // Both settings are written on every round, as the previous round's values would otherwise
    // still apply.
    theme::set_palette_variant(s.variant);
    theme::set_high_contrast(s.high ? 1 : 0);
    const auto got = slots(theme::current_palette());
    for (std::size_t slot = 0; slot < got.size(); ++slot) {
      // For example, slot 6 is the border: column 0 expects 0x393834 and column 1 expects
      // 0x48463F, which is also the strong border of slot 7.
      const gui::Color want = colour(kTable[slot][s.column]);
      EXPECT_EQ(got[slot], want) << "column " << s.column << " slot " << slot;
    }
  }
}

TEST_F(ThemeTest, PageShadowsPerVariantAndEqualInHighContrast) {
  // Reads the palette constants directly, so the settings play no part here.
  EXPECT_EQ(ui::DARK.page_shadow, (ui::PageShadow{colour({0x000000, 0.35f}), 0.0f, 6.0f, 24.0f}));
  EXPECT_EQ(ui::LIGHT.page_shadow, (ui::PageShadow{colour({0x141413, 0.14f}), 0.0f, 3.0f, 20.0f}));
  EXPECT_EQ(ui::SEPIA.page_shadow, (ui::PageShadow{colour({0x3A2A12, 0.14f}), 0.0f, 2.0f, 16.0f}));
  // Compared with the base palettes instead of with numbers, so a shadow changed in one must be
  // changed in its high-contrast partner.
  EXPECT_EQ(ui::DARK_HIGH_CONTRAST.page_shadow, ui::DARK.page_shadow);
  EXPECT_EQ(ui::LIGHT_HIGH_CONTRAST.page_shadow, ui::LIGHT.page_shadow);
  EXPECT_EQ(ui::SEPIA_HIGH_CONTRAST.page_shadow, ui::SEPIA.page_shadow);
}

TEST_F(ThemeTest, UnknownVariantBytesReadAsDark) {
  // 3 is the first value past the known variants 0 to 2, and 255 is the largest a byte can hold.
  for (std::uint8_t v : {std::uint8_t{3}, std::uint8_t{4}, std::uint8_t{255}}) {
    theme::set_palette_variant(v);
    // Needed from the second round on, because the round before leaves the contrast at 7.
    theme::set_high_contrast(0);
    EXPECT_EQ(&theme::current_palette(), &ui::DARK) << int(v);
    EXPECT_EQ(theme::toolkit_theme().name, "Tavro") << int(v);
    // A value other than 0 and 1 still turns high contrast on, and an unknown variant then gets
    // the dark palette's high-contrast form.
    theme::set_high_contrast(7);
    EXPECT_EQ(&theme::current_palette(), &ui::DARK_HIGH_CONTRAST) << int(v);
  }
}

TEST_F(ThemeTest, LightHighContrastStrengthensOnlyBordersAndDimText) {
  theme::set_palette_variant(1);
  theme::set_high_contrast(1);
  const ui::Palette& p = theme::current_palette();
  // Each of the three takes the next stronger colour of the normal light palette: secondary text
  // takes the main text colour, muted text takes the normal secondary colour 0x3D3D3A, and the
  // border takes the strong border.
  EXPECT_EQ(p.text_secondary, colour({0x141413, 1}));
  EXPECT_EQ(p.text_muted, colour({0x3D3D3A, 1}));
  EXPECT_EQ(p.border, colour({0xD6D2C6, 1}));
  // The accent is the same as without high contrast.
  EXPECT_EQ(p.accent, colour({0xC6613F, 1}));
}

TEST_F(ThemeTest, TagGreenIsSuccessAndTagsIndexTheirSlots) {
  for (const ui::Palette* p : {&ui::DARK, &ui::LIGHT, &ui::SEPIA}) {
    // The two are separate fields that must hold one colour, so changing the success colour means
    // changing the green tag as well.
    EXPECT_EQ(p->tag_green, p->success);
    // Checks two of the five tags, each against the field of its own name.
    EXPECT_EQ(ui::tag_colour(*p, ui::TagColour::Rose), p->tag_rose);
    EXPECT_EQ(ui::tag_colour(*p, ui::TagColour::Violet), p->tag_violet);
  }
}

// The appearance setting and the palette variant are numbered differently. Appearance 0 follows
// the system, 1 is light, 2 is dark and 3 is sepia, while variants 0, 1 and 2 are dark, light and
// sepia.
TEST_F(ThemeTest, AppearanceMapsToVariant) {
  struct Case {
    std::uint8_t appearance;
    bool system_light;
    std::uint8_t variant;
  };
  // The system flag matters for appearance 0 alone; the other three are tried with both values and
  // give the same variant.
  for (Case c : {Case{0, false, 0}, Case{0, true, 1}, Case{1, false, 1}, Case{1, true, 1}, Case{2, true, 0},
                 Case{2, false, 0}, Case{3, true, 2}, Case{3, false, 2}}) {
    EXPECT_EQ(theme::palette_variant_for(c.appearance, c.system_light), c.variant)
        << int(c.appearance) << ' ' << c.system_light;
  }
}

TEST_F(ThemeTest, SystemAppearanceFollowsTheSystemOnTheNextPass) {
  // The system flag enters only through palette_variant_for, so a change of system theme takes
  // effect once the variant is worked out and set again, as the second half does.
  theme::set_palette_variant(theme::palette_variant_for(0, false));
  EXPECT_EQ(&theme::current_palette(), &ui::DARK);
  EXPECT_EQ(theme::toolkit_theme().name, "Tavro");
  theme::set_palette_variant(theme::palette_variant_for(0, true));
  // Both the palette and the toolkit theme must follow the one setting, or the toolkit's own
  // colours would disagree with the program's.
  EXPECT_EQ(&theme::current_palette(), &ui::LIGHT);
  EXPECT_EQ(theme::toolkit_theme().name, "Tavro Light");
}

TEST_F(ThemeTest, ToolkitThemeTakesSixBaseColours) {
  // Sepia is used because its colours differ from both the dark and the light ones, so a theme
  // that ignored the variant would fail.
  theme::set_palette_variant(2);
  const gui::Theme t = theme::toolkit_theme();
  EXPECT_EQ(t.name, "Tavro Sepia");
  EXPECT_EQ(t.palette.background, colour({0xE9DFCB, 1}));
  EXPECT_EQ(t.palette.text, colour({0x33281C, 1}));
  EXPECT_EQ(t.palette.primary, colour({0xB8613D, 1}));
  // Warning shares the accent colour with primary; the palette slots listed above have no separate
  // warning colour.
  EXPECT_EQ(t.palette.warning, colour({0xB8613D, 1}));
  EXPECT_EQ(t.palette.success, ui::SEPIA.success);
  EXPECT_EQ(t.palette.danger, ui::SEPIA.danger);
}

}  // namespace
}  // namespace qirt
