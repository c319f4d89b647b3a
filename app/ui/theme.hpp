#pragma once
// The window's colours: one `Palette` per look (dark, light, sepia, each also in
// high contrast), the three process-wide bytes that say which look and
// language a view pass uses, and the toolkit theme made from the palette.

#include <cstdint>
#include <ostream>

#include "qirt/gui/theme.hpp"

namespace qirt::ui {

struct PageShadow {
  gui::Color color;
  float offset_x = 0, offset_y = 0, blur = 0;
  bool operator==(const PageShadow&) const = default;
};

// Fields in slot order; styles and views name colours by these fields.
struct Palette {
  gui::Color background, sunken, surface, hover, pressed, raised, border, border_strong;
  gui::Color text, text_secondary, text_muted;
  gui::Color accent, accent_hover, accent_pressed, on_accent, accent_wash, accent_selection, accent_focus;
  gui::Color edge, accent_text, success, danger, shadow, backdrop;
  gui::Color tag_rose, tag_orange, tag_green, tag_blue, tag_violet;
  PageShadow page_shadow;
  bool operator==(const Palette&) const = default;
};
std::ostream& operator<<(std::ostream&, const Palette&);

// The scene colour tags, in the order of the palette's tag slots.
enum class TagColour : std::uint8_t { Rose, Orange, Green, Blue, Violet };
gui::Color tag_colour(const Palette& palette, TagColour tag);

extern const Palette DARK;
extern const Palette DARK_HIGH_CONTRAST;
extern const Palette LIGHT;
extern const Palette LIGHT_HIGH_CONTRAST;
extern const Palette SEPIA;
extern const Palette SEPIA_HIGH_CONTRAST;

}  // namespace qirt::ui

namespace qirt::theme {

// The look of the running pass. Main thread only: written by the view pass
// and the theme function (variant, language) and when contrast changes.
enum class Variant : std::uint8_t { Dark = 0, Light = 1, Sepia = 2 };
inline constexpr std::uint8_t kUrduInterface = 1;

std::uint8_t palette_variant();
void set_palette_variant(std::uint8_t variant);
std::uint8_t high_contrast();
void set_high_contrast(std::uint8_t on);
std::uint8_t interface_language();
void set_interface_language(std::uint8_t language);
// The language byte says Urdu.
bool interface_is_urdu();

// The bytes above as one record: a part of the view kept between passes
// keeps it in its dependency, since its colours and faces were read from them.
struct Look {
  std::uint8_t variant = 0, contrast = 0, language = 0;
  bool operator==(const Look&) const = default;
};
Look current_look();

// The palette the two bytes select: 1 light, 2 sepia, anything else dark;
// a nonzero contrast byte picks the high-contrast form.
const ui::Palette& current_palette();
const ui::Palette& palette_for(std::uint8_t variant, bool high_contrast);

// The appearance preference (0 System, 1 Light, 2 Dark, 3 Sepia) with the
// system's light flag, as a variant byte; an unknown preference counts as System.
std::uint8_t palette_variant_for(std::uint8_t appearance, bool system_light);

// The toolkit theme of the current variant and contrast.
gui::Theme toolkit_theme();

// Miniature pages (home cards, template cards) are always paper: cream with
// brown ink in the sepia look, white with near-black ink otherwise, the dark
// look included.
struct PaperColours {
  gui::Color paper, ink;
  bool operator==(const PaperColours&) const = default;
};
PaperColours miniature_paper();

}  // namespace qirt::theme
