/*
 * Draws a short number in a box of fixed width, so the text beside it starts at the same place
 * whatever the number.
 */
#include "app/view/caption_text.hpp"

#include "app/ui/numbers.hpp"
#include "app/ui/script_text.hpp"
#include "app/view/icons.hpp"
#include "qirt/gui/container.hpp"

namespace qirt::view {

gui::Element caption_text(bool urdu, std::string_view text, bool marked) {
  gui::Container box{gui::Element(ui::colored_text(i18n::localise_digits(urdu, text), 11, palette_colour(marked ? 11 : 9)))};
  box.width(gui::Length::fixed(20));
  return box;
}

}  // namespace qirt::view
