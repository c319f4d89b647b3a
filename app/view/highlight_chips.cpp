/*
 * Builds the chips that choose whose lines an export highlights. The list function turns each
 * character into a call of the single-chip function, which callers can also use directly for a
 * choice that is not a character. No selection is kept here: the caller passes the current one in,
 * and a press only sends a message.
 */
#include "app/view/highlight_chips.hpp"

#include <algorithm>

#include "app/state/messages/export.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/icons.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"

namespace qirt::view {

// `selected` changes only the look; `message` is sent on a press in either state, so pressing a
// chosen chip sends its choice again.
gui::Element highlight_choice_chip(std::string_view label, bool selected, Message message) {
  gui::Container box(ui::nudge_text(label, ui::label(label, 12.0f, palette_colour(selected ? 8 : 9), selected)));
  // The fixed height keeps chips level whatever script the label is in, and a label wider than 96
  // is cut off instead of stretching the chip.
  box.height(gui::Length::fixed(26.0f)).max_width(96.0f).center_y().clip(true);
  gui::Button<Message> b = gui::button<Message>(std::move(box));
  b.padding(gui::Padding{0, 12, 0, 12}).style(style::toggle_chip(selected)).on_press(std::move(message));
  return b;
}

// Takes characters in the order given, so the caller's sorting decides who falls within `limit`; a
// limit of 0 or an empty list gives no chips.
std::vector<gui::Element> highlight_character_chips(const std::vector<stats::CharacterStats>& characters,
                                                    const std::optional<std::string>& selected, std::size_t limit) {
  std::vector<gui::Element> chips;
  // Lowered once, before the loop. With no selection this stays empty and no character chip is
  // lit.
  const std::optional<std::string> chosen = selected ? std::optional(text::to_lower(*selected)) : std::nullopt;
  for (std::size_t i = 0; i < std::min(limit, characters.size()); ++i) {
    const std::string name = text::to_upper(characters[i].name);
    // Both sides are lowered, so a character "Ahmed", shown as "AHMED", matches a stored "AHMED"
    // or "ahmed".
    const bool on = chosen && text::to_lower(name) == *chosen;
    // The label is in capitals, but the message carries the name as the statistics spell it.
    chips.push_back(highlight_choice_chip(name, on, Message(msg::SetExportHighlight{characters[i].name})));
  }
  return chips;
}

}  // namespace qirt::view
