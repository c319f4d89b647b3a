/*
 * Builds a labelled button from one record. The size flags choose the measures, the tone chooses
 * the palette slot, label weight and button style, and the letters of the label choose its font.
 * Icon, label and shortcut are gathered in that order and handed to a row that knows the interface
 * direction, so callers never arrange them.
 */
#include "app/view/button_content.hpp"

#include <vector>

#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::view {
namespace {

// Palette slots of the tone's text and icon.
std::size_t tone_slot(ButtonTone tone) {
  switch (tone) {
    case ButtonTone::Primary: return 14;
    case ButtonTone::Secondary: return 8;
    case ButtonTone::Quiet: return 9;
    case ButtonTone::Link: return 19;
  }
  // Reached only by a value outside the four tones, which gets the same slot as Secondary.
  return 8;
}

gui::Font::Weight tone_weight(ButtonTone tone) {
  return tone == ButtonTone::Primary ? gui::Font::Weight::Semibold : gui::Font::Weight::Medium;
}

// The letters decide between three ways: a label without Arabic letters, one that mixes them with
// Latin letters, and one with Arabic letters but no Latin ones, which is left in the text's
// default font.
gui::Element label_of(const ButtonContent& c, float size) {
  const std::string& text = c.label;
  if (!ui::has_arabic_letter(text)) {
    gui::Text t = ui::text_str(text, size);
    if (lang::base_direction(text) != BaseDirection::RightToLeft) t.font(ui::figtree(tone_weight(c.tone)));
    return ui::nudge_text(text, std::move(t));
  }
  if (ui::has_latin_letter(text)) {
    const bool disabled = !c.on_press;
    // Mixed text must be given its colour here, so the disabled look of a Secondary button is
    // chosen here as well: slot 10 in place of 8.
    const std::size_t slot = c.tone == ButtonTone::Secondary && disabled ? 10 : tone_slot(c.tone);
    return ui::nudge_text(text, ui::mixed_text(text, size, palette_colour(slot), ui::figtree(tone_weight(c.tone)),
                                               gui::Wrapping::None));
  }
  return ui::nudge_text(text, ui::text_str(text, size));
}

}  // namespace

// Sets only the label, direction and tone. The result is large, and disabled until `press` gives
// it a message.
ButtonContent ButtonContent::make(bool rtl, ButtonTone tone, std::string_view label) {
  ButtonContent c;
  c.label = std::string(label);
  c.rtl = rtl;
  c.tone = tone;
  return c;
}

// Optional parts appear only when set: a large Primary button labelled Save without a message
// reads ButtonContent{"Save" tone 0 large}.
std::ostream& operator<<(std::ostream& os, const ButtonContent& c) {
  os << "ButtonContent{\"" << c.label << "\" tone " << int(c.tone);
  if (c.shortcut) os << " hint \"" << *c.shortcut << '"';
  if (c.on_press) os << " sends " << *c.on_press;
  return os << (c.rtl ? " rtl" : "") << (c.large ? " large" : "") << (c.full_width ? " wide" : "") << '}';
}

ButtonMetrics button_metrics(const ButtonContent& c) {
  if (c.full_width) return {13, 16, 36, 16};
  if (c.large) return {13, 16, 32, 12};
  return {12, 14, 28, 10};
}

gui::Element button_content(const ButtonContent& c) {
  const ButtonMetrics m = button_metrics(c);
  std::vector<gui::Element> parts;
  if (c.icon) parts.push_back(tinted_icon(*c.icon, m.icon, tone_slot(c.tone)));
  parts.push_back(label_of(c, m.label));
  if (c.shortcut) {
    // On a Primary button the shortcut takes the label's slot at 0.82 of its alpha, so it stands
    // back from the label.
    const gui::Color hint = c.tone == ButtonTone::Primary ? palette_colour(14).scale_alpha(0.82f) : palette_colour(10);
    gui::Text t = ui::colored_text(*c.shortcut, 11.0f, hint);
    t.font(ui::figtree(gui::Font::Weight::Medium));
    parts.push_back(std::move(t));
  }
  gui::Flex row = ui::mirrored_row(c.rtl, 6.0f, std::move(parts));
  gui::Container inner(std::move(row));
  // A fixed height, not a filling one: a filling content would make the
  // button fill the height of any row it stands in.
  inner.height(gui::Length::fixed(m.height)).center_y();
  // The content has to fill the width as well as the button, or there would be no spare width to
  // centre the label in.
  if (c.full_width) inner.width(gui::Length::fill()).center_x();
  gui::Button<Message> b = gui::button<Message>(std::move(inner));
  b.height(gui::Length::fixed(m.height)).padding(gui::Padding{0, m.side, 0, m.side});
  if (c.full_width) b.width(gui::Length::fill());
  // The tone's number is the style's kind, so renumbering `ButtonTone` changes which style a
  // button gets.
  b.style(style::button_of_kind(static_cast<std::uint8_t>(c.tone))).on_press_maybe(c.on_press);
  return b;
}

gui::Element back_to_pages_button(bool urdu, Message message) {
  ButtonContent c = ButtonContent::make(urdu, ButtonTone::Secondary, ui::ui_text(urdu)[ui::slot::back_to_the_pages_678]);
  // The shortcut is only drawn; nothing in this button listens for the key.
  c.shortcut = "Esc";
  c.large = false;
  c.press(std::move(message));
  return button_content(c);
}

}  // namespace qirt::view
