/*
 * Defines three base palettes, derives a high-contrast form of each at compile time, and selects
 * among the six by process-wide state. Setters store the variant, contrast and language bytes
 * unchecked; current_palette reads the first two on each call, and toolkit_theme builds on its
 * result. A caller therefore has to set the bytes before asking for colours, and a theme built
 * earlier does not follow a later change.
 */
#include "app/ui/theme.hpp"

#include <array>

namespace qirt::ui {
namespace {

constexpr gui::Color hex(std::uint32_t rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// High contrast strengthens borders and dim text and leaves fills and accents.
constexpr Palette high_contrast_of(Palette p) {
  // Saved before text_secondary is overwritten; otherwise text_muted would end up as the full text
  // colour. In the dark look, secondary text becomes 0xF2F0E8 and muted text takes the former
  // secondary, 0xC2C0B6.
  const gui::Color secondary = p.text_secondary;
  p.border = p.border_strong;
  p.text_secondary = p.text;
  p.text_muted = secondary;
  return p;
}

// Values are matched to Palette's fields by position. As nearly all are plain colours, a field
// added or moved in the struct shifts the rest without a compile error, so all three tables must
// change with it. The last braces are the page shadow: colour, x offset, y offset, blur.
constexpr Palette kDark{
    hex(0x262624), hex(0x1F1E1D), hex(0x30302E), hex(0x363532), hex(0x3E3D39), hex(0x3E3D39),
    hex(0x393834), hex(0x48463F), hex(0xF2F0E8), hex(0xC2C0B6), hex(0x9C9A92), hex(0xCC6B48),
    hex(0xD87C58), hex(0xB85A39), hex(0xFFFFFF), hex(0xD97757, 0.16f), hex(0xD97757, 0.32f),
    hex(0xD97757, 0.6f), hex(0xFFFFFF, 0.06f), hex(0xE5906F), hex(0x7DB38C), hex(0xE5766A),
    hex(0x000000, 0.38f), hex(0x121110, 0.5f), hex(0xE07A8F), hex(0xE59A52), hex(0x7DB38C),
    hex(0x6FA8C9), hex(0xA98BD6), {hex(0x000000, 0.35f), 0.0f, 6.0f, 24.0f}};

// The edge colour is opaque here and in kSepia, while kDark uses white at 6 percent, which
// lightens whatever lies beneath it.
constexpr Palette kLight{
    hex(0xF5F4EF), hex(0xEFEEE7), hex(0xFFFFFF), hex(0xE7E5DD), hex(0xE4E1D8), hex(0xFFFFFF),
    hex(0xE6E3DA), hex(0xD6D2C6), hex(0x141413), hex(0x3D3D3A), hex(0x6F6E68), hex(0xC6613F),
    hex(0xD06E4C), hex(0xAF5232), hex(0xFFFFFF), hex(0xC6613F, 0.12f), hex(0xC6613F, 0.24f),
    hex(0xC6613F, 0.55f), hex(0xE9E6DE), hex(0xA74E2D), hex(0x3F7F55), hex(0xB8463A),
    hex(0x141413, 0.1f), hex(0x141413, 0.16f), hex(0xBF4A63), hex(0xC9702A), hex(0x3F7F55),
    hex(0x2F7398), hex(0x7558B3), {hex(0x141413, 0.14f), 0.0f, 3.0f, 20.0f}};

constexpr Palette kSepia{
    hex(0xE9DFCB), hex(0xE1D5BD), hex(0xFBF7EE), hex(0xD9CCB1), hex(0xCFC0A2), hex(0xFBF7EE),
    hex(0xD8CAAD), hex(0xC4B18D), hex(0x33281C), hex(0x5A4A35), hex(0x6B5A43), hex(0xB8613D),
    hex(0xC46F4A), hex(0xA3542F), hex(0xFFFFFF), hex(0xB8613D, 0.15f), hex(0xB8613D, 0.28f),
    hex(0xB8613D, 0.6f), hex(0xDDD0B5), hex(0x9A4E2E), hex(0x3F7A4E), hex(0xA8423A),
    hex(0x3A2A12, 0.14f), hex(0x33281C, 0.18f), hex(0xB0425A), hex(0xBF6A26), hex(0x3F7A4E),
    hex(0x2C6F92), hex(0x6E5596), {hex(0x3A2A12, 0.14f), 0.0f, 2.0f, 16.0f}};

}  // namespace

// These are initialised from constant expressions, so they are ready before dynamic initialisation
// runs, and references to them stay valid for the whole program.
const Palette DARK = kDark;
const Palette LIGHT = kLight;
const Palette SEPIA = kSepia;
const Palette DARK_HIGH_CONTRAST = high_contrast_of(kDark);
const Palette LIGHT_HIGH_CONTRAST = high_contrast_of(kLight);
const Palette SEPIA_HIGH_CONTRAST = high_contrast_of(kSepia);

// Leaving out a default lets compilers warn when a new tag has no case. A value outside the enum,
// say one cast from a stored byte, gets the rose colour.
gui::Color tag_colour(const Palette& palette, TagColour tag) {
  switch (tag) {
    case TagColour::Rose: return palette.tag_rose;
    case TagColour::Orange: return palette.tag_orange;
    case TagColour::Green: return palette.tag_green;
    case TagColour::Blue: return palette.tag_blue;
    case TagColour::Violet: return palette.tag_violet;
  }
  return palette.tag_rose;
}

namespace {
std::ostream& put(std::ostream& os, const char* name, gui::Color c) {
  return os << name << "=(" << c.r << ',' << c.g << ',' << c.b << ',' << c.a << ") ";
}
}  // namespace

// Prints six of the colours, so two palettes that differ just in hover look alike in the output
// although == tells them apart.
std::ostream& operator<<(std::ostream& os, const Palette& p) {
  os << "Palette{";
  put(os, "background", p.background);
  put(os, "text", p.text);
  put(os, "accent", p.accent);
  put(os, "border", p.border);
  put(os, "text_secondary", p.text_secondary);
  put(os, "text_muted", p.text_muted);
  return os << "...}";
}

}  // namespace qirt::ui

namespace qirt::theme {
namespace {
// Main thread only, like every reader.
std::uint8_t g_palette_variant = 0;
// With all three bytes at zero, the program starts in the dark look, at normal contrast and with a
// language other than Urdu.
std::uint8_t g_high_contrast = 0;
std::uint8_t g_interface_language = 0;
}  // namespace

std::uint8_t palette_variant() { return g_palette_variant; }

// The contrast byte plays no part, so miniatures stay the same when high contrast is switched on.
PaperColours miniature_paper() {
  if (g_palette_variant == static_cast<std::uint8_t>(Variant::Sepia))
    return {gui::Color::rgb8(248, 240, 222), gui::Color::rgb8(46, 35, 23)};
  return {gui::Color::white, gui::Color::rgb8(27, 31, 39)};
}
void set_palette_variant(std::uint8_t variant) { g_palette_variant = variant; }
std::uint8_t high_contrast() { return g_high_contrast; }
void set_high_contrast(std::uint8_t on) { g_high_contrast = on; }
std::uint8_t interface_language() { return g_interface_language; }
void set_interface_language(std::uint8_t language) { g_interface_language = language; }
bool interface_is_urdu() { return g_interface_language == kUrduInterface; }
// Copies the raw bytes, so contrast 1 and contrast 2 compare as different looks although both
// select the same palette.
Look current_look() { return {g_palette_variant, g_high_contrast, g_interface_language}; }

const ui::Palette& palette_for(std::uint8_t variant, bool high) {
  switch (variant) {
    case static_cast<std::uint8_t>(Variant::Light): return high ? ui::LIGHT_HIGH_CONTRAST : ui::LIGHT;
    case static_cast<std::uint8_t>(Variant::Sepia): return high ? ui::SEPIA_HIGH_CONTRAST : ui::SEPIA;
    default: return high ? ui::DARK_HIGH_CONTRAST : ui::DARK;
  }
}

const ui::Palette& current_palette() { return palette_for(g_palette_variant, g_high_contrast != 0); }

// The preference numbers are not Variant values: preference 2 (Dark) becomes variant 0, and 3
// (Sepia) becomes 2. A preference has to pass through here before it goes to set_palette_variant.
std::uint8_t palette_variant_for(std::uint8_t appearance, bool system_light) {
  switch (appearance) {
    case 1: return static_cast<std::uint8_t>(Variant::Light);
    case 2: return static_cast<std::uint8_t>(Variant::Dark);
    case 3: return static_cast<std::uint8_t>(Variant::Sepia);
    default: return static_cast<std::uint8_t>(system_light ? Variant::Light : Variant::Dark);
  }
}

// The accent fills both the third and the fifth slot of the toolkit palette. The name depends on
// the variant alone, so a high-contrast theme carries the same name as its normal form.
gui::Theme toolkit_theme() {
  const ui::Palette& p = current_palette();
  const char* name = "Tavro";
  if (g_palette_variant == static_cast<std::uint8_t>(Variant::Light)) name = "Tavro Light";
  if (g_palette_variant == static_cast<std::uint8_t>(Variant::Sepia)) name = "Tavro Sepia";
  return gui::Theme::custom(name, gui::Palette{p.background, p.text, p.accent, p.success, p.accent, p.danger});
}

}  // namespace qirt::theme
