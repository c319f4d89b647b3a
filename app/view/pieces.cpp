/*
 * Builds the small parts the panels share, from plain values to elements, with no state kept
 * between calls. Role text and pill labels go through latin_or_own, which picks the face from the
 * direction of the text itself and not from that of the interface. Plain shapes (the separator,
 * the swatch, the stripe, the filled part of a bar) come from empty_box, so their look sits in the
 * style passed to it.
 */
#include "app/view/pieces.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/icons.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::view {
namespace {

bool is_rtl(std::string_view text) { return lang::base_direction(text) == BaseDirection::RightToLeft; }

// `ui::text` of `text`, in the Latin face at `weight` unless it reads right to left.
gui::Text latin_or_own(std::string_view text, float size, gui::Font::Weight weight) {
  gui::Text t = ui::text_str(text, size);
  // For right-to-left text the weight has no effect, since it is applied only along with the Latin
  // face.
  if (!is_rtl(text)) t.font(ui::figtree(weight));
  return t;
}

gui::Element empty_box(gui::Length w, gui::Length h, gui::ContainerStyleFn style) {
  gui::Container c(gui::space(gui::Length::fill(), gui::Length::fill()));
  c.width(w).height(h);
  if (style) c.style(std::move(style));
  return c;
}

}  // namespace

float role_size(TextRole role) {
  // Indexed by TextRole's numeric values, so the order has to follow the enumerators. Body and
  // Strong share 13 and differ in weight alone.
  static constexpr float sizes[] = {11, 12, 13, 13, 15, 18, 22};
  // A value cast from outside the enum gets the last size instead of reading past the array.
  return sizes[std::min<std::size_t>(static_cast<std::size_t>(role), 6)];
}

gui::Font::Weight role_weight(TextRole role) {
  switch (role) {
    case TextRole::Caption: return gui::Font::Weight::Medium;
    case TextRole::Small:
    case TextRole::Body: return gui::Font::Weight::Normal;
    default: return gui::Font::Weight::Semibold;
  }
}

gui::Element role_text(TextRole role, std::string_view text, gui::Color colour) {
  gui::Text t = latin_or_own(text, role_size(role), role_weight(role));
  t.color(colour);
  return t;
}

gui::Element pill_label(std::string_view text, bool accent) {
  gui::Container c(latin_or_own(text, 11.0f, gui::Font::Weight::Medium).color(palette_colour(accent ? 19 : 9)));
  c.padding(gui::Padding{1, 8, 1, 8}).style(style::pill_label(accent));
  return c;
}

std::string join_names(const std::vector<std::string>& texts, bool urdu) {
  std::string out;
  // An empty result marks the start of the list, so no separator goes before the first text.
  for (const std::string& t : texts) out += (out.empty() ? "" : urdu ? "، " : ", ") + t;
  return out;
}

std::string minutes_seconds_label(bool urdu_digits, std::int64_t seconds) {
  // 187 seconds give 3 and 7, shown as 3:07; minutes are not split into hours, so 3725 gives
  // 62:05.
  const std::int64_t m = seconds / 60, s = seconds % 60;
  std::string out = std::to_string(m) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
  return lang::localize_digits(urdu_digits, out);
}

gui::Element icon_note(const gui::SvgHandle& icon, std::string_view text, float text_width) {
  gui::Flex row = gui::row(tinted_icon(icon, 20.0f, 10), ui::message_label(text, 12.0f, palette_colour(10), text_width));
  row.spacing(8.0f).align(gui::Alignment::Center);
  gui::Container c(std::move(row));
  c.padding(gui::Padding{16, 8, 16, 8});
  return c;
}

std::uint16_t share_portions(float fraction) {
  if (!(fraction > 0)) return 0;  // NaN and shares at or below zero fill nothing
  // The floor of 0.02 keeps a tiny share visible: 0.004 becomes 20, 0.25 becomes 250 and 1.7 is
  // cut to 1000.
  return static_cast<std::uint16_t>(std::lround(std::min(std::max(fraction, 0.02f), 1.0f) * 1000.0f));
}

gui::Element share_bar(bool rtl, float fraction, float height, BarTone tone) {
  const std::uint16_t filled = share_portions(fraction);
  std::vector<gui::Element> parts;
  // A side with no portions is left out, so an empty or a full bar has a single child; 250 filled
  // leaves a space of 750.
  if (filled > 0)
    parts.push_back(empty_box(gui::Length::fill_portion(filled), gui::Length::fixed(height),
                              style::meter_fill(height, static_cast<std::uint8_t>(tone))));
  if (filled < 1000)
    parts.push_back(gui::space(gui::Length::fill_portion(1000 - filled), gui::Length::fixed(height)));
  gui::Flex row = ui::row_from_list(rtl, std::move(parts));
  row.width(gui::Length::fill());
  gui::Container c(std::move(row));
  c.width(gui::Length::fill()).height(gui::Length::fixed(height)).style(style::track(height));
  return c;
}

gui::Element toolbar_separator() {
  gui::Container c(empty_box(gui::Length::fixed(1), gui::Length::fixed(18), style::rule_fill));
  c.padding(gui::Padding{0, 6, 0, 6});
  return c;
}

gui::Element colour_swatch(std::optional<ui::TagColour> tag, float size) {
  return empty_box(gui::Length::fixed(size), gui::Length::fixed(size), style::tag_dot(tag));
}

gui::Element colour_stripe(std::optional<ui::TagColour> tag, float height) {
  if (!tag) return gui::fixed_space(4.0f, height);
  return empty_box(gui::Length::fixed(4.0f), gui::Length::fixed(height), style::tag_stripe(*tag));
}

// Digits or punctuation alone count with Latin text, as they hold no Arabic letter.
bool same_script(std::string_view a, std::string_view b) { return ui::has_arabic_letter(a) == ui::has_arabic_letter(b); }

}  // namespace qirt::view
