/*
 * Lays the episode card over a backdrop as one stack, placed in the top corner on the side where
 * reading starts. The card holds the episode rows in a scroll area, a rule, and the button that
 * sends AddEpisode. The rows come from serial::episode_rows, and the scroll area's height is
 * capped by episode_list_max_height. Each call builds everything anew from App, and no state is
 * kept here.
 */
#include "app/view/episode_popover.hpp"

#include <algorithm>

#include "app/files/serial_summary.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/screen_scroll.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "app/view/overlay_backdrop.hpp"
#include "app/view/switch_lists.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {
namespace {

constexpr std::size_t secondary_slot = 9, plus_slot = 9;

gui::Element episode_list(const App& app) {
  gui::Flex column(gui::Axis::Vertical, {});
  column.spacing(2).width(gui::Length::fill());
  for (gui::Element& row : episode_rows(app.ui_urdu, serial::episode_rows(app), app.editor.script.vocabulary))
    column.push(std::move(row));
  gui::Scrollable<Message> scroll = thin_scroll(std::move(column));
  // Shrink keeps a short list only as tall as its rows; the cap on the container below is what
  // makes a long one scroll.
  scroll.height(gui::Length::shrink());
  gui::Container box(std::move(scroll));
  box.width(gui::Length::fill()).max_height(episode_list_max_height(app.viewport_height));
  return box;
}

gui::Element new_episode_button(bool rtl) {
  std::vector<gui::Element> parts;
  parts.push_back(tinted_icon(icons::plus(), 14, plus_slot));
  parts.push_back(ui::colored_text(ui::ui_text(rtl)[ui::slot::new_episode], 12, palette_colour(secondary_slot)));
  gui::Flex row = ui::mirrored_row(rtl, 8, std::move(parts));
  gui::Container aligned(std::move(row));
  aligned.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  gui::Button<Message> button = gui::button<Message>(std::move(aligned));
  button.width(gui::Length::fill()).padding(gui::Padding{8, 10, 8, 10}).style(style::list_row_button(false));
  button.on_press(Message(MessageTag::AddEpisode));
  return button;
}

}  // namespace

// A viewport 800 high gives 600; one of 300 leaves 100, so the floor of 160 wins.
float episode_list_max_height(float viewport_height) {
  const float room = viewport_height - 200.0f;
  return room > 160.0f ? room : 160.0f;  // a NaN viewport also gets the floor
}

gui::Element view_episode_popover(const App& app) {
  const bool rtl = app.ui_urdu;
  gui::Flex content(gui::Axis::Vertical, {});
  content.spacing(6).width(gui::Length::fill());
  content.push(episode_list(app)).push(ui::rule_horizontal()).push(new_episode_button(rtl));
  gui::Container card(std::move(content));
  // The card is 24 narrower than the rail, so a rail of 260 gives 236. The max stops a rail under
  // 24 from giving a negative width.
  card.padding(6).width(gui::Length::fixed(std::max(app.rail_width - 24.0f, 0.0f))).style(style::menu_panel);
  gui::Container place(gui::opaque(std::move(card)));
  place.width(gui::Length::fill()).height(gui::Length::fill());
  place.align_x(rtl ? gui::Alignment::End : gui::Alignment::Start).align_y(gui::Alignment::Start);
  const float top = app.focus_mode ? 56.0f : 192.0f;
  place.padding(rtl ? gui::Padding{top, 12, 0, 0} : gui::Padding{top, 0, 0, 12});
  return gui::stack(overlay_backdrop(), std::move(place));
}

}  // namespace qirt::view
