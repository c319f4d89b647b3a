/*
 * Assembles a floating panel from a `SidePanel` that callers fill through chained calls or by
 * setting its fields, and then use up with `view()`. The chained calls take the panel as an rvalue
 * and hand the same object on; `view()` moves the elements out, so a panel is drawn once and must
 * be built anew for another drawing. From top to bottom the column holds header, fixed rows, body
 * and footer, and only the body is limited when `scroll_height` is set.
 */
#include "app/view/side_panel.hpp"

#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/screen_scroll.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::view {
namespace {

constexpr float kFixedRow = 36, kHeaderRow = 32, kFooterRow = 40, kMinBody = 120;

// A title that mixes scripts goes to `mixed_text` unwrapped; one in a single script gets Figtree
// unless it reads right to left.
gui::Element panel_title(std::string_view title) {
  const gui::Color colour = palette_colour(8);
  if (ui::is_mixed(title))
    return ui::mixed_text(title, 15.0f, colour, ui::figtree(gui::Font::Weight::Semibold), gui::Wrapping::None);
  gui::Text t = ui::colored_text(title, 15.0f, colour);
  if (lang::base_direction(title) != BaseDirection::RightToLeft) t.font(ui::figtree(gui::Font::Weight::Semibold));
  return t;
}

// Moves the back message and the extra out of `p`, so it must run only once per panel. The
// flexible space after the title pushes the extra to the far end, and the chevron points right
// when `rtl`, as the row is mirrored.
gui::Element header_row(SidePanel& p) {
  std::vector<gui::Element> parts;
  if (p.back) {
    const gui::SvgHandle& chevron = p.rtl ? icons::chevron_right() : icons::chevron_left();
    parts.push_back(with_tooltip(p.rtl, sized_icon_button(chevron, 1, std::move(p.back->first)), p.back->second,
                                 std::nullopt, TooltipPosition::Bottom));
  }
  if (p.header_icon) parts.push_back(tinted_icon(*p.header_icon, 16.0f, 9));
  if (p.title) parts.push_back(panel_title(*p.title));
  parts.push_back(gui::horizontal_space());
  if (p.header_extra_element) parts.push_back(std::move(*p.header_extra_element));
  return ui::mirrored_fill_row(p.rtl, 8.0f, std::move(parts));
}

}  // namespace

// Example: height 600, padding 18, spacing 16, a header, two fixed rows and a footer leave 600 -
// 36 - 48 - 104 - 73 = 339. The row heights are assumed, not measured, so a taller footer needs
// its constant changed too.
float side_panel_body_budget(float scroll_height, float padding, float spacing, bool anything_above,
                             std::size_t fixed_rows, bool has_footer) {
  const float header = anything_above ? spacing + kHeaderRow : 0;
  const float footer = has_footer ? 2 * spacing + 1 + kFooterRow : 0;
  const float budget = scroll_height - 2 * padding - header - static_cast<float>(fixed_rows) * (spacing + kFixedRow) - footer;
  return budget > kMinBody ? budget : kMinBody;  // a NaN height also gets the floor
}

SidePanel SidePanel::make(bool rtl) {
  SidePanel p;
  p.rtl = rtl;
  return p;
}

// Each chained call returns a reference to the same panel, not a copy, so the chain must be used
// up while that panel lives.
SidePanel&& SidePanel::back_link(std::string_view label, Message message) && {
  back.emplace(std::move(message), std::string(label));
  return std::move(*this);
}
SidePanel&& SidePanel::header_extra(gui::Element text) && {
  header_extra_element = std::move(text);
  return std::move(*this);
}
SidePanel&& SidePanel::push_element(gui::Element column) && {
  body.push_back(std::move(column));
  return std::move(*this);
}
SidePanel&& SidePanel::push_container(gui::Element container) && { return std::move(*this).push_element(std::move(container)); }
SidePanel&& SidePanel::push_text_area(TextArea area) && { return std::move(*this).push_element(std::move(area)); }
SidePanel&& SidePanel::push_text_field(TextField field) && { return std::move(*this).push_element(std::move(field)); }
SidePanel&& SidePanel::footer(gui::Element row) && {
  footer_row = std::move(row);
  return std::move(*this);
}

gui::Element SidePanel::view() && {
  std::vector<gui::Element> parts;
  // Without a title or an extra there is no header, and so no back link either.
  const bool has_header = title || header_extra_element;
  if (has_header) parts.push_back(header_row(*this));
  const bool anything_above = has_header || !fixed_rows.empty();
  const std::size_t n_fixed = fixed_rows.size();
  for (gui::Element& row : fixed_rows) parts.push_back(std::move(row));
  // Without a scroll height the body elements join the outer column directly and no height limit
  // applies to them.
  if (!scroll_height) {
    for (gui::Element& e : body) parts.push_back(std::move(e));
  } else {
    gui::Flex column = gui::column(std::move(body));
    column.width(gui::Length::fill()).spacing(spacing);
    gui::Scrollable<Message> scroll = thin_scroll(std::move(column));
    // Shrinking keeps a short body at its own height; `max_height` below only caps a long one.
    scroll.embedded(6).height(gui::Length::shrink());
    gui::Container budget(std::move(scroll));
    budget.width(gui::Length::fill())
        .max_height(side_panel_body_budget(*scroll_height, padding, spacing, anything_above, n_fixed,
                                           footer_row.has_value()));
    parts.push_back(std::move(budget));
  }
  if (footer_row) {
    parts.push_back(ui::rule_horizontal());
    parts.push_back(std::move(*footer_row));
  }
  gui::Flex column = gui::column(std::move(parts));
  column.spacing(spacing).width(gui::Length::fill());
  if (fill_height) column.height(gui::Length::fill());
  gui::Container card(std::move(column));
  card.padding(padding).width(gui::Length::fixed(width)).style(style::menu_panel);
  if (fill_height) card.height(gui::Length::fill());
  return card;
}

}  // namespace qirt::view
