/*
 * Supplies the layout pieces from which settings and smaller panels are put together. Rows and
 * headings list their parts in reading order with a spacer after the label, and a mirrored row
 * turns that order for right-to-left. Finished rows are then placed on a card under a caption. No
 * choice is kept here: callers pass in texts, controls and messages, and the elements are moved
 * into the result.
 */
#include "app/view/settings_rows.hpp"

#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/switches.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::view {
namespace {

float row_height(bool rtl) { return rtl ? 44.0f : 40.0f; }

// `ui::text` in a palette colour, Figtree Normal unless it reads right to left.
gui::Text plain(std::string_view text, float size, std::size_t slot) {
  gui::Text t = ui::colored_text(text, size, palette_colour(slot));
  // Judged by the text itself, not by the interface: an Urdu label in an English interface keeps
  // the font colored_text gave it, which Figtree would replace.
  if (lang::base_direction(text) != BaseDirection::RightToLeft) t.font(ui::figtree());
  return t;
}

gui::Element in_row_box(bool rtl, std::vector<gui::Element> parts, float spacing) {
  gui::Flex row = ui::mirrored_fill_row(rtl, spacing, std::move(parts));
  gui::Container c(std::move(row));
  c.width(gui::Length::fill()).height(gui::Length::fixed(row_height(rtl))).center_y();
  return c;
}

// Shared by title_row and caption_row. The spacer is there even without a trailing element, so the
// text stays at the reading start; unlike in_row_box, no height is fixed.
gui::Element heading(bool rtl, gui::Element text, std::optional<gui::Element> trailing) {
  std::vector<gui::Element> parts;
  parts.push_back(std::move(text));
  parts.push_back(gui::horizontal_space());
  if (trailing) parts.push_back(std::move(*trailing));
  return ui::mirrored_fill_row(rtl, 0, std::move(parts));
}

const gui::SvgHandle& link_chevron(bool rtl) {
  // Both icons are made at the first call and kept for the program's life, so the returned
  // reference stays valid and rows do not build them again.
  static const gui::SvgHandle right = stroked_icon("<path d=\"m8 5 5 5-5 5\"/>");
  static const gui::SvgHandle left = stroked_icon("<path d=\"m12 5-5 5 5 5\"/>");
  return rtl ? left : right;
}

gui::ContainerStyle group_rule(const gui::Theme&) {
  gui::ContainerStyle s;
  // The colour is looked up when the style runs, not when the row is built, so the rule follows
  // the palette in force at that moment.
  s.background = palette_colour(8).with_alpha(0.08f);
  return s;
}

gui::ContainerStyle settings_card(const gui::Theme&) {
  gui::ContainerStyle s;
  s.background = palette_colour(8).with_alpha(0.03f);
  s.border = gui::Border{palette_colour(6), 1, gui::Radius(10)};
  return s;
}

}  // namespace

gui::Element setting_row(bool rtl, std::string_view label, gui::Element control) {
  std::vector<gui::Element> parts;
  parts.push_back(plain(label, 13.0f, 9));
  parts.push_back(gui::horizontal_space());
  parts.push_back(std::move(control));
  return in_row_box(rtl, std::move(parts), 12.0f);
}

gui::Element settings_link_row(bool rtl, std::string_view label, std::optional<std::string> value, Message message) {
  std::vector<gui::Element> parts;
  parts.push_back(plain(label, 13.0f, 9));
  parts.push_back(gui::horizontal_space());
  if (value) parts.push_back(plain(*value, 12.0f, 10));
  parts.push_back(tinted_icon(link_chevron(rtl), 14.0f, 10));
  // The button wraps a whole row box without padding of its own, so the full row can be pressed
  // and its label lines up with those of the setting rows.
  gui::Button<Message> b = gui::button<Message>(in_row_box(rtl, std::move(parts), 8.0f));
  b.width(gui::Length::fill()).padding(0).style(style::link_button).on_press(std::move(message));
  return b;
}

gui::Element title_row(bool rtl, std::string_view title, std::optional<gui::Element> trailing) {
  return heading(rtl, role_text(TextRole::Caption, title, palette_colour(10)), std::move(trailing));
}

gui::Element caption_row(bool rtl, std::string_view caption, std::optional<gui::Element> trailing) {
  return heading(rtl, plain(caption, 11.0f, 10), std::move(trailing));
}

gui::Element settings_group(bool rtl, std::string_view title, std::vector<gui::Element> rows) {
  gui::Container head(caption_row(rtl, title, std::nullopt));
  // Inset by the same 12 px as the card's rows, which puts the title above their labels.
  head.padding(gui::Padding{0, 12, 0, 12}).width(gui::Length::fill());
  std::vector<gui::Element> entries;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A rule goes before each row but the first, so three rows make five entries and no rule lies
    // at the card's edge. An empty list leaves a bare card.
    if (i > 0) {
      gui::Container rule(gui::space(gui::Length::fill(), gui::Length::fill()));
      rule.width(gui::Length::fill()).height(gui::Length::fixed(1)).style(group_rule);
      entries.push_back(std::move(rule));
    }
    entries.push_back(std::move(rows[i]));
  }
  gui::Flex column = gui::column(std::move(entries));
  column.width(gui::Length::fill());
  gui::Container card(std::move(column));
  card.padding(gui::Padding{0, 12, 0, 12}).width(gui::Length::fill()).style(settings_card);
  gui::Flex group = gui::column(std::move(head), std::move(card));
  group.spacing(6.0f).width(gui::Length::fill());
  return group;
}

// Left to right with a leading inset of 20, the element stands at the left, 20 px in; without one,
// at the right, 12 px in. Right to left, the sides swap.
gui::Element inset_block(bool rtl, std::optional<float> leading, float top, gui::Element element) {
  // The side the element hugs: the leading edge with an inset, else the trailing one 12 px in.
  const bool at_left = leading ? !rtl : rtl;
  const float inset = leading.value_or(12.0f);
  gui::Container c(std::move(element));
  c.width(gui::Length::fill()).height(gui::Length::fill());
  // Padding runs top, right, bottom, left. Only the side the element hugs gets the inset, and 12
  // px stay free below.
  c.padding(gui::Padding{top, at_left ? 0 : inset, 12, at_left ? inset : 0});
  c.align_x(at_left ? gui::Alignment::Start : gui::Alignment::End).align_y(gui::Alignment::Start);
  return c;
}

std::vector<gui::Element> title_field_rows(const std::vector<std::string>& labels, std::size_t first,
                                           const TitlePage& title, bool rtl) {
  std::vector<gui::Element> rows;
  for (std::size_t n = 0; n < labels.size(); ++n) {
    // Labels count from 0, kinds from `first`: with first 5 and three labels, i runs 5, 6 and
    // stops at 7, giving two rows.
    const std::size_t i = first + n;
    if (i >= kTitleFieldKeys.size()) break;  // no such kind
    const TitleField* field = title.field(kTitleFieldKeys[i]);
    // A missing field and a hidden one both show as off. The pointer is tested first, as it may be
    // null.
    const bool shown = field && !field->hidden;
    // The switch gets the kind's index, not the row's. It is below 7 here, so the cast to a byte
    // loses nothing.
    rows.push_back(setting_row(rtl, labels[n], title_field_switch(shown, static_cast<std::uint8_t>(i))));
  }
  return rows;
}

}  // namespace qirt::view
