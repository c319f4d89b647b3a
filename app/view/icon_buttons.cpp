/*
 * Builds the small icon buttons and the icon chip used across the views. Most of the public
 * functions pass their own size, padding and style to one private helper and then wrap the result
 * in a tooltip below it; the chip assembles its own button because it also carries a label. State
 * stays with the caller, and a press sends the message that was passed in.
 */
#include "app/view/icon_buttons.hpp"

#include <algorithm>
#include <vector>

#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/icons.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt::view {
namespace {

// The tint is fixed here, so variants differ only in size, padding and style. With equal padding
// on each side, the button is the icon size plus twice the padding.
gui::Element icon_button(const gui::SvgHandle& icon, float size, float padding, gui::ButtonStyleFn style,
                         Message message) {
  gui::Button<Message> b = gui::button<Message>(tinted_icon(icon, size, 9));
  b.padding(padding).style(std::move(style)).on_press(std::move(message));
  return b;
}

}  // namespace

gui::Element icon_button_with_tooltip(bool rtl, const gui::SvgHandle& icon, std::string_view label, bool segment,
                                      Message message) {
  // The explicit `ButtonStyleFn` gives both branches of the conditional a common type.
  gui::ButtonStyleFn style = segment ? style::segment(false) : gui::ButtonStyleFn(style::pill_button);
  return with_tooltip(rtl, icon_button(icon, 15.0f, 5.0f, std::move(style), std::move(message)), label, std::nullopt,
                      TooltipPosition::Bottom);
}

gui::Element danger_icon_button(bool rtl, const gui::SvgHandle& icon, std::string_view label, Message message) {
  return with_tooltip(rtl, icon_button(icon, 15.0f, 5.0f, style::danger_ghost_button, std::move(message)), label,
                      std::nullopt, TooltipPosition::Bottom);
}

// Sizes run from large to small: 0 gives 18 + 2 × 7 = 32, 1 gives 28 and 2 gives 25. It takes no
// label and adds no tooltip, so a caller that wants one must wrap the result.
gui::Element sized_icon_button(const gui::SvgHandle& icon, std::uint8_t size, Message message) {
  static constexpr float icons[] = {18, 16, 15}, paddings[] = {7, 6, 5};
  // Values above 2 use the smallest entry, which keeps the index inside both arrays.
  const std::size_t i = std::min<std::size_t>(size, 2);
  return icon_button(icon, icons[i], paddings[i], style::pill_button, std::move(message));
}

// The same message is sent whether the chip is selected or not, so the caller must pass one that
// fits the current state or that toggles it.
gui::Element icon_chip(bool rtl, std::string_view label, bool selected, std::string_view add_tooltip,
                       std::string_view remove_tooltip, Message message) {
  std::vector<gui::Element> parts;
  parts.push_back(ui::label(label, 12.0f, palette_colour(selected ? 8 : 9), false));
  // The icon shows what a press is for: a cross on a selected chip, a plus on one that can be
  // added. The tooltip below is chosen by the same flag, so the two agree.
  parts.push_back(tinted_icon(selected ? icons::cross() : icons::plus(), 12.0f, 10));
  gui::Flex row = ui::mirrored_row(rtl, 6.0f, std::move(parts));
  gui::Container inner(std::move(row));
  inner.height(gui::Length::fixed(26.0f)).center_y();
  gui::Button<Message> b = gui::button<Message>(std::move(inner));
  b.padding(gui::Padding{0, 10, 0, 10}).style(style::toggle_chip(selected)).on_press(std::move(message));
  return with_tooltip(rtl, std::move(b), selected ? remove_tooltip : add_tooltip, std::nullopt,
                      TooltipPosition::Bottom);
}

// Padding of 4 makes this 15 + 8 = 23 across, 2 less than the tooltip buttons above, which use 5.
gui::Element row_icon_button(bool rtl, const gui::SvgHandle& icon, std::string_view tooltip, Message message) {
  return with_tooltip(rtl, icon_button(icon, 15.0f, 4.0f, style::pill_button, std::move(message)), tooltip,
                      std::nullopt, TooltipPosition::Bottom);
}

}  // namespace qirt::view
