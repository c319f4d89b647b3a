/*
 * Wraps elements in hint bubbles and builds the rail's entries. A shortcut is first turned into
 * badge text, then takes the same path as a ready-made hint, so both kinds of bubble share one
 * layout. Rail entries show their hint permanently in a layer over the button instead of in a
 * bubble.
 */
#include "app/view/tooltip.hpp"

#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/icons.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::view {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

}  // namespace

// Strips whole UTF-8 ellipsis characters, so "Export……" gives "Export", while three plain dots
// stay. A label of nothing but ellipses comes back empty.
std::string tooltip_label(std::string_view label) {
  while (label.ends_with(kEllipsis)) label.remove_suffix(kEllipsis.size());
  return std::string(label);
}

// Pass the shortcut without its ⌘: "S" reaches the formatter as "⌘S".
std::string ctrl_hint(std::string_view shortcut) { return ui::shortcut_label("\u2318" + std::string(shortcut)); }

gui::Element with_tooltip(bool rtl, gui::Element element, std::string_view label,
                          std::optional<std::string_view> shortcut, TooltipPosition position) {
  if (!shortcut) return with_tooltip_hint(rtl, std::move(element), label, std::nullopt, position);
  // The temporary string from `ctrl_hint` lives until this call returns, so the view of it stays
  // valid; a view kept in a local variable would dangle.
  return with_tooltip_hint(rtl, std::move(element), label, ctrl_hint(*shortcut), position);
}

gui::Element with_tooltip_hint(bool rtl, gui::Element element, std::string_view label,
                               std::optional<std::string_view> hint, TooltipPosition position) {
  std::vector<gui::Element> parts;
  parts.push_back(ui::colored_text(tooltip_label(label), 12.0f, theme::current_palette().text));
  if (hint) parts.push_back(ui::badge(*hint));
  gui::Flex row = ui::mirrored_row(rtl, 8.0f, std::move(parts));
  gui::Container bubble(std::move(row));
  bubble.padding(gui::Padding{4, 8, 4, 8}).style(style::popover);
  gui::Tooltip tip = gui::tooltip(std::move(element), std::move(bubble), position);
  tip.gap(6.0f);
  return tip;
}

gui::Element rail_button(bool rtl, const gui::SvgHandle& icon, std::string_view label, std::string_view hint,
                         bool selected, Message message) {
  std::vector<gui::Element> parts;
  // Slot 9 is the palette's secondary text colour.
  parts.push_back(tinted_icon(icon, 15.0f, 9));
  parts.push_back(ui::nudge_text(label, ui::text_str(label, 13.0f)));
  gui::Flex row = ui::mirrored_row(rtl, 10.0f, std::move(parts));
  gui::Container content(std::move(row));
  content.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  content.center_y().height(gui::Length::fill());
  gui::Button<Message> b = gui::button<Message>(std::move(content));
  b.width(gui::Length::fill()).height(gui::Length::fixed(30.0f)).padding(gui::Padding{0, 10, 0, 10});
  b.style(style::list_row_button(selected)).on_press(std::move(message));

  // The hint layer repeats the button's 30 px height and 10 px side padding so that both texts
  // line up, and takes the opposite alignment so that they sit at opposite ends.
  gui::Container hint_box(ui::colored_text(hint, 11.0f, theme::current_palette().text_muted));
  hint_box.width(gui::Length::fill()).height(gui::Length::fixed(30.0f)).padding(gui::Padding{0, 10, 0, 10});
  hint_box.align_x(rtl ? gui::Alignment::Start : gui::Alignment::End).center_y();
  // A text layer takes no mouse, so the button below gets every click.
  return gui::stack(std::move(b), std::move(hint_box));
}

}  // namespace qirt::view
