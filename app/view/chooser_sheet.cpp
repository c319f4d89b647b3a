/*
 * Builds the sheet for starting a new script: a header, a scrolling grid of template cards and a
 * footer that leads to the guide, stacked over the backdrop. The view is derived from App at each
 * call and keeps nothing itself. Closing the sheet and opening the guide go out as messages, so a
 * change shows once the view is built again.
 */
#include "app/view/chooser_sheet.hpp"

#include <algorithm>

#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/view/button_content.hpp"
#include "app/view/chooser.hpp"
#include "app/view/overlay_backdrop.hpp"
#include "app/view/sheets.hpp"
#include "app/view/status_icons.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {
namespace {

// The sheet's column pads 10 px on the right; these 14 more make up the 24 px it has on the left.
// Inside the scrollable they also leave the 10 px scrollbar a strip clear of the cards.
gui::Element right_gap(gui::Element e) {
  gui::Container c(std::move(e));
  c.width(gui::Length::fill()).padding(gui::Padding{0, 14, 0, 0});
  return c;
}

gui::Element footer(const App& app) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  // The invitation keeps its place once the guide was opened, empty.
  const std::string_view invitation = app.tutorial_seen ? std::string_view() : t[ui::slot::new_to_qirt_learn_it];
  // The words fill the row's spare width even when empty, which holds the button at the far end.
  gui::Container words(ui::colored_text(invitation, 12, theme::current_palette().text_muted));
  words.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  ButtonContent learn = ButtonContent::make(rtl, ButtonTone::Secondary, t[ui::slot::learn_qirt]);
  learn.icon = icons::information();
  learn.press(Message(MessageTag::ToggleGuide));
  std::vector<gui::Element> parts;
  parts.push_back(std::move(words));
  parts.push_back(button_content(learn));
  gui::Flex row = ui::mirrored_fill_row(rtl, 12, std::move(parts));
  gui::Flex column = gui::column(ui::rule_horizontal(), std::move(row));
  column.spacing(16).width(gui::Length::fill());
  return right_gap(std::move(column));
}

}  // namespace

gui::Element view_start_chooser(const App& app) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  gui::Element header = right_gap(sheet_header(rtl, t[ui::slot::new_script], t[ui::slot::choose_a_starting_point_paper],
                                               Message(MessageTag::CloseOverlays)));
  std::vector<TemplateKind> kinds;
  // The highlight is a position in this list, so its order must match the one the cursor counts
  // in; the cast needs the kinds numbered from 0 without gaps.
  for (std::size_t k = 0; k < kTemplateCount; ++k) kinds.push_back(static_cast<TemplateKind>(k));
  const CardContext sizes = chooser_sizes(app.viewport_height, rtl, app.starting_point_cursor);
  gui::Element grid = gui::scrollable<Message>(right_gap(template_rows(kinds, 3, sizes)))
                          .height(gui::Length::shrink())
                          .scrollbar_width(10)
                          .scroller_width(10)
                          .style(style::scrollable);
  gui::Flex column = gui::column(std::move(header), std::move(grid), footer(app));
  column.spacing(24).width(gui::Length::fixed(640)).padding(gui::Padding{24, 10, 24, 24});
  // A 900 px window allows 820, which from a top of 72 ends 8 px above the window's bottom; under
  // 320 px the limit stays at 240.
  const float max_height = std::max(app.viewport_height - 80, 240.0f);
  return gui::stack(overlay_backdrop(), modal_sheet(std::move(column), 72, max_height));
}

}  // namespace qirt::view
