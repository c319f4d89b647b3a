/*
 * Builds self-contained widgets, from an empty-state notice and several buttons to a row of panes.
 * Button states come from the caller: a flag picks the look, and a press sends the message handed
 * in. The text toggle and the icon button share toggle_style, while the top bar button has the
 * segment look. Elements passed in are moved into the result.
 */
#include "app/view/shared_parts.hpp"

#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/icons.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

gui::Alignment reading_side(bool rtl) { return rtl ? gui::Alignment::End : gui::Alignment::Start; }

// The toggle look: accent wash when on (stronger while hovered and pressed),
// else only the hover and pressed surfaces.
gui::ButtonStyleFn toggle_style(bool on) {
  // Only the flag is captured; palette colours are looked up each time the style runs, so they
  // follow the theme.
  return [on](const gui::Theme&, gui::ButtonStatus status) {
    gui::ButtonStyle s;
    s.border = gui::Border{gui::Color::transparent, 0, gui::Radius(6)};
    if (on) {
      s.text_color = palette_colour(19);
      s.background = status == gui::ButtonStatus::Hovered   ? gui::Background(palette_colour(11).with_alpha(0.26f))
                     : status == gui::ButtonStatus::Pressed ? gui::Background(palette_colour(11).with_alpha(0.32f))
                                                            : gui::Background(palette_colour(15));
    } else {
      s.text_color = palette_colour(9);
      // In other states the background stays unset, so an idle button shows what lies behind it.
      if (status == gui::ButtonStatus::Hovered) s.background = palette_colour(3);
      if (status == gui::ButtonStatus::Pressed) s.background = palette_colour(4);
    }
    return s;
  };
}

}  // namespace

gui::Element empty_state(bool rtl, std::string_view title, std::string_view detail) {
  gui::Container heading(ui::strong_text_str(title, 13.0f, palette_colour(9)));
  // The full width is what lets the alignment show: a box shrunk to its text would leave no room
  // to move it.
  heading.width(gui::Length::fill()).clip(true).align_x(reading_side(rtl));
  gui::Container hint(ui::colored_text(detail, 12.0f, palette_colour(10)));
  hint.width(gui::Length::fill()).clip(true).align_x(reading_side(rtl));
  gui::Flex column(gui::Axis::Vertical, {});
  column.push(std::move(heading)).push(std::move(hint));
  column.spacing(6).width(gui::Length::fill()).height(gui::Length::fill()).padding(gui::Padding{8, 18, 8, 18});
  return column;
}

gui::Element top_bar_button(const gui::SvgHandle& icon, bool on, Message message) {
  gui::Button<Message> b(tinted_icon(icon, 16.0f, on ? 8 : 10));
  b.padding(gui::Padding{4, 7, 4, 7}).style(style::segment(on));
  // The button that is already on gets no message, so pressing it again does nothing.
  if (!on) b.on_press(std::move(message));
  return b;
}

gui::Element text_toggle_button(gui::TooltipPosition position, std::string_view label, std::string_view tooltip,
                                bool on, Message message) {
  // The label is coloured here directly, besides the text colour in toggle_style, so a change to
  // the on colour belongs in both places.
  gui::Container text(ui::colored_text(label, 12.0f, palette_colour(on ? 19 : 10)));
  text.height(gui::Length::fill()).center_y();
  gui::Button<Message> b{gui::Element(std::move(text))};
  // The message is attached in both states, unlike in top_bar_button, so the same button can
  // switch off what it switched on.
  b.height(gui::Length::fixed(25)).padding(gui::Padding{0, 6, 0, 6}).style(toggle_style(on)).on_press(std::move(message));
  return with_tooltip(false, std::move(b), tooltip, std::nullopt, position);
}

gui::Element icon_button(const gui::SvgHandle& icon, Message message) {
  gui::Container centred(tinted_icon(icon, 15.0f, 9));
  centred.width(gui::Length::fill()).height(gui::Length::fill()).center();
  gui::Button<Message> b{gui::Element(std::move(centred))};
  b.width(gui::Length::fixed(28)).height(gui::Length::fixed(28)).padding(gui::Padding{0, 0, 0, 0});
  // There is no on state here: false leaves just the hover and pressed surfaces.
  b.style(toggle_style(false)).on_press(std::move(message));
  return b;
}

gui::Element revision_colour_dot(std::uint8_t level) {
  const auto rgb = heading::revision_colour(level).rgb;
  // The space fills whatever it is given; the container around it fixes the 9 px circle.
  gui::Container dot(gui::space(gui::Length::fill(), gui::Length::fill()));
  dot.width(gui::Length::fixed(9)).height(gui::Length::fixed(9)).style(
      style::swatch_circle(gui::Color::rgb8(rgb[0], rgb[1], rgb[2])));
  return dot;
}

// The side pane keeps its width and the other two share the rest equally: in 1000 px with a side
// of 200, 8 go to the outer gap and 6 to the inner one, leaving 393 for each.
gui::Element two_pane_row(bool rtl, float side_width, gui::Element side, gui::Element first, gui::Element second) {
  gui::Container side_box(std::move(side));
  side_box.width(gui::Length::fixed(side_width));
  std::vector<gui::Element> panes;
  // Pointers, because the elements of a braced list are const and could not be moved from.
  for (gui::Element* pane : {&first, &second}) {
    gui::Container box(std::move(*pane));
    box.width(gui::Length::fill());
    panes.push_back(std::move(box));
  }
  gui::Flex pair = ui::mirrored_fill_row(rtl, 6, std::move(panes));
  std::vector<gui::Element> parts;
  parts.push_back(std::move(side_box));
  parts.push_back(std::move(pair));
  // Both the inner pair and this outer row are mirrored, so right to left the whole order turns,
  // not just the side pane's place.
  return ui::mirrored_fill_row(rtl, 8, std::move(parts));
}

}  // namespace qirt::view
