// The context menu's floating panel: item rows, the styles row and the
// separators, the keyboard highlight, and the layer that places the panel
// beside the right-click over a backdrop that closes it.

#include "app/editing/context.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/input.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::context {
namespace {

// Turns the open context menu into widgets. menu_layer places the panel over a backdrop, menu_view
// builds the panel from menu_items, and item_row, styles_row and separator each draw one kind of
// entry. Nothing is kept between calls except the tick icon, made on first use. The fixed row
// heights and the panel's padding have to add up to what menu_height reports, because menu_layer
// places the panel by that figure and not by a measured size. menu_view and menu_layer give an
// empty element when app.context_menu is unset.
const gui::SvgHandle& tick() {
  static const gui::SvgHandle h = view::stroked_icon("<path d=\"M4.5 10.5l3.5 3.5 7.5-8\"/>");
  return h;
}

// A tick wins over the item's own icon. With neither, the empty content still sits in a cell 16
// wide, so the labels line up down the menu.
gui::Element icon_cell(const ContextMenuItem& item) {
  gui::Element content = gui::fixed_space(0, 0);
  if (item.ticked) content = view::tinted_icon(tick(), 15, 19);
  else if (item.icon) content = view::tinted_icon(*item.icon, 15, item.message ? 9 : 7);
  gui::Container cell(std::move(content));
  cell.width(gui::Length::fixed(16)).center_x().center_y();
  return cell;
}

// The message alone decides whether the row is enabled: without one, the row takes other text
// colours and gets no press handler. In Urdu the row is mirrored and the label is aligned to its
// end.
gui::Element item_row(const ContextMenuItem& item, bool highlighted, bool urdu) {
  const bool enabled = item.message.has_value();
  std::vector<gui::Element> parts;
  parts.push_back(icon_cell(item));
  gui::Text label = ui::colored_text(item.label, 13, view::palette_colour(enabled ? 8 : 10));
  label.width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  parts.push_back(std::move(label));
  // The interface faces have no ⌥: the Alt key is written out.
  if (item.shortcut)
    parts.push_back(ui::colored_text(ui::shortcut_label(*item.shortcut), 12, view::palette_colour(enabled ? 10 : 7)));
  gui::Flex row = ui::mirrored_fill_row(urdu, 8, std::move(parts));
  gui::Container inner(std::move(row));
  inner.height(gui::Length::fill()).width(gui::Length::fill()).center_y();
  gui::Button<Message> b = gui::button<Message>(std::move(inner));
  // This 30 is the 30 per item that menu_height counts; change both together.
  b.width(gui::Length::fill()).height(gui::Length::fixed(30)).padding(gui::Padding{0, 10, 0, 10});
  b.style(style::list_row_button(highlighted));
  if (enabled) b.on_press(msg::RunMenuItem{*item.message});
  return b;
}

// Each toggle gets a style with a single flag set, since style_toggle lights up when any flag it
// is given is also on in `states`. The row comes to 32 high: 28 for the toggles and 2 of padding
// above and below.
gui::Element styles_row(const menu_entry::Styles& states, bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> parts;
  parts.push_back(style_toggle(states, Emphasis{true, false, false}, t[ui::slot::bold], "B"));
  parts.push_back(style_toggle(states, Emphasis{false, true, false}, t[ui::slot::italic], "I"));
  parts.push_back(style_toggle(states, Emphasis{false, false, true}, t[ui::slot::underline], "U"));
  gui::Flex row = ui::row_from_list(urdu, std::move(parts));
  row.spacing(4).width(gui::Length::fill());
  gui::Container box(std::move(row));
  box.padding(gui::Padding{2, 6, 2, 6}).width(gui::Length::fill());
  return box;
}

// The padding of 4 above and 4 below leaves 1 for the rule within the fixed height of 9.
gui::Element separator() {
  gui::Container box(ui::rule_horizontal());
  box.height(gui::Length::fixed(9)).padding(gui::Padding{4, 8, 4, 8}).width(gui::Length::fill());
  return box;
}

}  // namespace

gui::Element style_toggle(const menu_entry::Styles& states, Emphasis style, std::string_view label,
                          std::string_view key_letter) {
  const bool on = (style.bold && states.bold) || (style.italic && states.italic) || (style.underline && states.underline);
  const gui::Color colour = view::palette_colour(on ? 19 : 9);
  gui::Text glyph = ui::colored_text(key_letter, 14, colour);
  gui::Font font = ui::figtree(style.bold ? gui::Font::Weight::Bold : gui::Font::Weight::Medium);
  if (style.italic) font.style = gui::Font::Style::Italic;
  glyph.font(font);
  gui::Element content = std::move(glyph);
  if (style.underline) {
    // The toolkit's text has no underline: a rule under the glyph stands for it.
    gui::Container rule(gui::fixed_space(9, 1));
    rule.style(style::colour_fill(colour));
    gui::Flex column(gui::Axis::Vertical, {});
    column.push(std::move(content)).push(std::move(rule));
    column.align(gui::Alignment::Center);
    content = std::move(column);
  }
  gui::Container inner(std::move(content));
  inner.width(gui::Length::fill()).height(gui::Length::fill()).center();
  gui::Button<Message> b = gui::button<Message>(std::move(inner));
  b.width(gui::Length::fill()).height(gui::Length::fixed(28)).padding(0);
  b.style(style::toggle_chip(on));
  // The message names the style to toggle and not the state wanted, so it is the same whether the
  // toggle is lit or not.
  b.on_press(msg::RunMenuItem{msg::ToggleEmphasis{style.bold, style.italic, style.underline}});
  const bool rtl = theme::interface_language() == theme::kUrduInterface;
  return view::with_tooltip(rtl, std::move(b), label, key_letter, gui::TooltipPosition::Top);
}

gui::Element menu_view(const App& app) {
  if (!app.context_menu) return gui::fixed_space(0, 0);
  const bool urdu = app.ui_urdu;
  const std::optional<std::uint64_t> highlight = app.context_menu->highlight;
  std::vector<gui::Element> rows;
  // The highlight is a position among the enabled items only; disabled items, the styles row and
  // separators take no number. With Cut disabled, and Copy and Paste enabled after it, highlight 1
  // lights Paste. The comparison comes before the count goes up, so positions start at 0.
  std::uint64_t enabled_seen = 0;
  for (const MenuEntry& e : menu_items(app)) {
    if (const auto* i = std::get_if<menu_entry::Item>(&e)) {
      const bool lit = i->message && highlight && *highlight == enabled_seen;
      if (i->message) ++enabled_seen;
      rows.push_back(item_row(*i, lit, urdu));
    } else if (const auto* s = std::get_if<menu_entry::Styles>(&e)) {
      rows.push_back(styles_row(*s, urdu));
    } else {
      rows.push_back(separator());
    }
  }
  gui::Flex column(gui::Axis::Vertical, std::move(rows));
  column.width(gui::Length::fill());
  gui::Container panel(std::move(column));
  panel.width(gui::Length::fixed(menu_width)).padding(6).style(style::menu_panel);
  return panel;
}

gui::Element menu_layer(const App& app) {
  if (!app.context_menu) return gui::fixed_space(0, 0);
  const float s = main::effective_zoom(app) * main::pixels_per_point;
  const ContextMenu& m = *app.context_menu;
  // The click is kept in page coordinates, so the menu follows its page through zoom and
  // scrolling. With the page top at 100, m.y 200, s 1.5 and scroll_y 250, the pointer is at 100 +
  // 300 - 250 = 150.
  const float pointer_y = main::page_top(app, m.page) + m.y * s - app.scroll_y;
  const view::PopupPlace at =
      view::context_menu_popup(app.window_width, app.viewport_height, app.layout.page_width * s, m.x, s, pointer_y,
                               menu_height(menu_items(app)), app.ui_urdu);
  gui::Element backdrop = gui::mouse_area<Message>(gui::space(gui::Length::fill(), gui::Length::fill()))
                              .on_press(Message(MessageTag::CloseOverlays))
                              .on_right_press(Message(MessageTag::CloseOverlays));
  gui::Container place(menu_view(app));
  place.width(gui::Length::fill()).height(gui::Length::fill());
  place.align_x(gui::Alignment::Start).align_y(gui::Alignment::Start);
  // The container fills the whole area, and its padding alone moves the panel to its corner: y
  // from the top, x from the left.
  place.padding(gui::Padding{at.y, 0, 0, at.x});
  // Order matters in a stack: the backdrop goes in first so that the panel lies above it.
  std::vector<gui::Element> layers;
  layers.push_back(std::move(backdrop));
  layers.push_back(std::move(place));
  gui::Stack stack(std::move(layers));
  stack.width(gui::Length::fill()).height(gui::Length::fill());
  return stack;
}

}  // namespace qirt::context
