#pragma once
// The small shared pieces of the panels: text in seven roles, pill labels,
// notes, share bars, separators and the colour dots and stripes of scene tags.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/theme.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

enum class TextRole : std::uint8_t { Caption = 0, Small = 1, Body = 2, Strong = 3, Heading = 4, Title = 5, Display = 6 };
float role_size(TextRole role);
gui::Font::Weight role_weight(TextRole role);

// Left-to-right text in the Latin face at the role's weight; right-to-left
// text keeps the face `ui::text` gives it.
gui::Element role_text(TextRole role, std::string_view text, gui::Color colour);

gui::Element pill_label(std::string_view text, bool accent);
// The texts joined with "، " in an Urdu interface, else ", ".
std::string join_names(const std::vector<std::string>& texts, bool urdu);
// "m:ss" of a count of seconds (3:07, 12:40), in Urdu digits when asked.
std::string minutes_seconds_label(bool urdu_digits, std::int64_t seconds);
// A 20 px icon and a 12 px note 8 px apart, the icon first in both
// directions; a right-to-left note that wraps at `text_width` ends its lines
// at the right.
inline constexpr float side_panel_note_width = 300;  // a 380 px panel less its paddings and the icon
gui::Element icon_note(const gui::SvgHandle& icon, std::string_view text, float text_width = side_panel_note_width);

// Fills of `view::share_bar`: 0 muted, 1 secondary, 2 green, 3 accent, 4 red.
enum class BarTone : std::uint8_t { Muted = 0, Secondary = 1, Green = 2, Accent = 3, Red = 4 };
// The filled portions out of 1000: at least 20 for any share above zero.
std::uint16_t share_portions(float fraction);
gui::Element share_bar(bool rtl, float fraction, float height, BarTone tone);

gui::Element toolbar_separator();
// No tag: an empty ring (a dot) or an empty gap of the stripe's size (a stripe).
gui::Element colour_swatch(std::optional<ui::TagColour> tag, float size);
gui::Element colour_stripe(std::optional<ui::TagColour> tag, float height);

// Both texts hold an Arabic-script letter, or neither does.
bool same_script(std::string_view a, std::string_view b);

}  // namespace qirt::view
