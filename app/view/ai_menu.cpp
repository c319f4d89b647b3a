/*
 * Turns the numbered AI actions into menu buttons, leaving out the two that need a certain kind of
 * text when it is not there.
 */
#include "app/view/ai_menu.hpp"

#include "app/state/messages/ai.hpp"
#include "app/ui/texts.hpp"
#include "app/view/menu_icons.hpp"

namespace qirt::context {

std::vector<view::ButtonContent> ai_menu_items(bool has_latin_letter, bool is_speech, bool urdu) {
  std::vector<view::ButtonContent> items;
  for (std::uint8_t action = 0; action < 7; ++action) {
    if ((action == 0 && !has_latin_letter) || (action == 4 && !is_speech)) continue;
    // Action 3 takes the label three slots after roman_urdu_to_urdu, so the seven labels must stay
    // together in this order.
    view::ButtonContent c = view::ButtonContent::make(
        urdu, view::ButtonTone::Quiet, ui::ui_text(urdu)[ui::slot::roman_urdu_to_urdu + action]);
    Message m = msg::RunAiAction{action};
    // The icon is looked up first, because the next line moves the message away.
    c.icon = view::menu_icon_for_message(m);
    c.press(std::move(m));
    items.push_back(std::move(c));
  }
  return items;
}

}  // namespace qirt::context
