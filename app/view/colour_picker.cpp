/*
 * Builds the row of colour swatches for one scene heading and the name shown beside it. Pressing a
 * swatch sends the heading's block with the new value, while entering or leaving one only sends a
 * preview value. Both come back as arguments when the row is next built, so the picker stores
 * neither the chosen nor the hovered colour.
 */
#include "app/view/colour_picker.hpp"

#include <algorithm>
#include <optional>

#include "app/state/messages/structure.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "app/view/pieces.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

// The value for no colour has no tag and goes to the swatch as nullopt. The 14 px swatch sits in
// the middle of a 24 px button, so the 5 px around it can be pressed too.
gui::Element swatch_button(std::uint8_t value, std::uint8_t current, std::uint64_t block) {
  const std::optional<ui::TagColour> tag =
      value < kNoColour ? std::optional(static_cast<ui::TagColour>(value)) : std::nullopt;
  gui::Container cell(colour_swatch(tag, 14.0f));
  cell.width(gui::Length::fill()).height(gui::Length::fill()).center();
  gui::Button<Message> b = gui::button<Message>(std::move(cell));
  b.width(gui::Length::fixed(24.0f)).height(gui::Length::fixed(24.0f)).padding(0);
  b.style(style::swatch_button(value == current)).on_press(Message(msg::SetSceneColour{block, value}));
  gui::MouseArea<Message> area(std::move(b));
  area.on_enter(Message(msg::HoverSceneColour{value}));
  // Leaving puts the preview back to none, and the name returns to the current colour.
  area.on_exit(Message(msg::HoverSceneColour{kNoPreview}));
  return area;
}

}  // namespace

std::string_view colour_name(std::uint8_t colour, bool urdu) {
  // The names must stay in consecutive text slots from rose, with the one for no colour at rose +
  // 5. A byte of 9 is held to 5 and so stays within them.
  return ui::ui_text(urdu)[ui::slot::rose + std::min(colour, kNoColour)];
}

std::vector<gui::Element> colour_swatch_buttons(std::uint8_t current, std::uint64_t block) {
  std::vector<gui::Element> buttons;
  for (std::uint8_t value = 0; value < kNoColour; ++value) buttons.push_back(swatch_button(value, current, block));
  return buttons;
}

gui::Element scene_colour_picker(bool urdu, std::uint8_t current, std::uint8_t preview, std::uint64_t block) {
  std::vector<gui::Element> parts = colour_swatch_buttons(current, block);
  parts.push_back(swatch_button(kNoColour, current, block));
  parts.push_back(gui::space(gui::Length::fixed(6.0f), gui::Length::shrink()));
  // A preview of 5 is a real one: with colour 2 set and the last swatch hovered, the name reads as
  // no colour while swatch 2 stays marked.
  const bool previewing = preview != kNoPreview;
  // The name takes the rest of the row beside the swatches: a longer or
  // shorter name never moves a swatch from under the pointer.
  gui::Container name{gui::Element(ui::colored_text(colour_name(previewing ? preview : current, urdu), 11.0f,
                                                    palette_colour(previewing ? 8 : 10)))};
  name.width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  parts.push_back(gui::Element(std::move(name)));
  gui::Flex row = ui::mirrored_row(urdu, 4.0f, std::move(parts));
  row.width(gui::Length::fill()).height(gui::Length::fixed(32.0f));
  return row;
}

}  // namespace qirt::view
