/*
 * Builds the overlays that float above the window and the header rows of sheets and pages. A
 * dialog is a stack: a full-size dimmed layer that takes presses, and above it a card that keeps
 * its own. The headers and the pill row are assembled from parts the caller moves in, and each
 * takes an `rtl` flag that decides which side is the reading side. Nothing is kept between calls;
 * a press comes back only as a `Message`.
 */
#include "app/view/sheets.hpp"

#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::view {
namespace {

// The test reads the text itself, not the interface: a right-to-left text keeps the font
// `colored_text` gave it, and any other result of `base_direction` gets Figtree.
gui::Text latin_or_own(std::string_view text, float size, std::size_t slot, gui::Font::Weight weight) {
  gui::Text t = ui::colored_text(text, size, palette_colour(slot));
  if (lang::base_direction(text) != BaseDirection::RightToLeft) t.font(ui::figtree(weight));
  return t;
}

// `rtl` picks the End edge, as the alignment does not follow the reading direction by itself;
// `tight_row` uses the opposite pair to reach the trailing edge.
gui::Element aligned_line(bool rtl, gui::Element e, bool clip) {
  gui::Container c(std::move(e));
  c.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start).clip(clip);
  return c;
}

}  // namespace

gui::Element modal_dialog(gui::Element content, float top, float max_height) {
  gui::Container dim(gui::space(gui::Length::fill(), gui::Length::fill()));
  dim.width(gui::Length::fill()).height(gui::Length::fill()).style(style::backdrop);
  gui::MouseArea<Message> backdrop = gui::mouse_area<Message>(std::move(dim));
  backdrop.on_press(Message(MessageTag::CloseOverlays));

  gui::Container card(std::move(content));
  card.max_height(max_height).style(style::modal_sheet);
  // Only the card is made opaque. The container that places it fills the window but is left plain,
  // so presses beside the card can still reach the backdrop below.
  gui::Container placed(gui::opaque(std::move(card)));
  placed.width(gui::Length::fill()).height(gui::Length::fill()).padding(gui::Padding{top, 0, 0, 0}).center_x();
  return gui::stack(std::move(backdrop), std::move(placed));
}

gui::Element modal_sheet(gui::Element column, float top, float max_height) {
  return modal_dialog(std::move(column), top, max_height);
}

gui::Element sheet_header(bool rtl, std::string_view title, std::string_view subtitle, Message close) {
  gui::Flex texts = gui::column(aligned_line(rtl, latin_or_own(title, 18.0f, 8, gui::Font::Weight::Semibold), true),
                                aligned_line(rtl, latin_or_own(subtitle, 12.0f, 10, gui::Font::Weight::Normal), false));
  texts.spacing(4.0f).width(gui::Length::fill());
  std::vector<gui::Element> parts;
  parts.push_back(std::move(texts));
  parts.push_back(sized_icon_button(icons::cross(), 1, std::move(close)));
  gui::Flex row = ui::row_from_list(rtl, std::move(parts));
  row.width(gui::Length::fill());
  return row;
}

gui::Element page_header(bool rtl, std::string_view title, gui::Element subtitle, std::vector<gui::Element> actions) {
  gui::Flex texts = gui::column(aligned_line(rtl, latin_or_own(title, 18.0f, 8, gui::Font::Weight::Semibold), false),
                                ui::align_to_start(rtl, std::move(subtitle)));
  texts.spacing(2.0f).width(gui::Length::fill());
  gui::Flex action_row = ui::mirrored_row(rtl, 8.0f, std::move(actions));
  std::vector<gui::Element> parts;
  parts.push_back(std::move(texts));
  parts.push_back(std::move(action_row));
  return ui::mirrored_fill_row(rtl, 16.0f, std::move(parts));
}

// Without `layered`, `background` is dropped and the placed pill is returned alone.
gui::Element tight_row(bool rtl, gui::Element background, std::vector<gui::Element> children, bool layered) {
  gui::Flex row = ui::mirrored_row(rtl, 2.0f, std::move(children));
  gui::Container pill(std::move(row));
  pill.padding(2.0f).style(style::popover);
  gui::Container placed{gui::Element(std::move(pill))};  // wrapped, not moved into
  placed.width(gui::Length::fill()).padding(gui::Padding{0, 6, 0, 6}).center_y();
  placed.align_x(rtl ? gui::Alignment::Start : gui::Alignment::End);
  if (!layered) return placed;
  return gui::stack(std::move(background), std::move(placed));
}

}  // namespace qirt::view
