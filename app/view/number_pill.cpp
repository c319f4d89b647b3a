/*
 * Draws a short number or text in a rounded pill, converting the digits first so that the width is
 * chosen from the text actually shown.
 */
#include "app/view/number_pill.hpp"

#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/icons.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::view {

gui::Element number_pill(bool localise, std::string_view text, bool strong) {
  const std::string shown = lang::localize_digits(localise, text);
  gui::Text label = ui::colored_text(shown, 11.0f, palette_colour(strong ? 14 : 9));
  // Figtree is set only when the digits are not localised.
  if (!localise) label.font(ui::figtree(gui::Font::Weight::Medium));
  const gui::Color fill = strong ? palette_colour(11) : palette_colour(8).with_alpha(0.07f);
  gui::Container pill(std::move(label));
  pill.height(gui::Length::fixed(20)).center_y().style(style::bar_segment(fill, 6.0f, true));
  // "12" gets the fixed width, so short numbers line up; "12A" grows with its text.
  if (text::char_count(shown) <= 2) {
    pill.width(gui::Length::fixed(26)).center_x();
  } else {
    pill.padding(gui::Padding{0, 6, 0, 6});
  }
  return pill;
}

}  // namespace qirt::view
