/*
 * Lays out the home screen from the app state, without changing that state. The header sits above
 * a scrolling body that stacks the start buttons, the recent heading and the recent cards. The
 * cards themselves come from `home::view_recent_section`, which is given the width available to
 * it. Presses on the controls built here leave as messages, and the Urdu interface flag is passed
 * down so that rows and alignment follow its direction.
 */
#include "app/view/home_screen.hpp"

#include <algorithm>
#include <limits>

#include "app/files/home_view.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/frame_icons.hpp"
#include "app/view/icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/screen_scroll.hpp"
#include "app/view/sheets.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

namespace slot = ui::slot;

// Built once, on the first call, and shared by later ones, so the path is not parsed into a new
// handle each time the screen is rebuilt.
const gui::SvgHandle& folder_icon() {
  static const gui::SvgHandle h = stroked_icon(
      "<path d=\"M2.75 6.25V6.25a1.75 1.75 0 0 1 1.75-1.75h3.1l1.6 1.75h6.3a1.75 1.75 0 0 1 1.75 1.75v6.75"
      "a1.75 1.75 0 0 1-1.75 1.75H4.5a1.75 1.75 0 0 1-1.75-1.75z\"/>");
  return h;
}

// The limit of 1096 less the side padding of 28 + 28 leaves 1040, the width limit of the body, so
// header and cards share their edges in a wide window. Change these numbers together.
gui::Element header(bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  gui::Container subtitle(ui::colored_text(t[slot::start_a_new_script_or], 12, palette_colour(10)));
  // Filling the width gives the alignment room to act: the line sits at the right in Urdu and at
  // the left otherwise.
  subtitle.width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  std::vector<gui::Element> actions;
  actions.push_back(home::view_search_field(urdu));
  actions.push_back(back_to_pages_button(urdu, Message(MessageTag::LeaveHome)));
  gui::Container box(page_header(urdu, t[slot::home], std::move(subtitle), std::move(actions)));
  box.width(gui::Length::fill()).max_width(1096).padding(gui::Padding{18, 28, 18, 28});
  return box;
}

// The two shortcuts are only text for the buttons; no key is bound here, so a change to the real
// binding must be repeated in these strings.
gui::Element start_buttons(bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  ButtonContent fresh = ButtonContent::make(urdu, ButtonTone::Primary, t[slot::new_script]);
  fresh.icon = icons::new_page();
  fresh.shortcut = "Ctrl N";
  fresh.press(Message(MessageTag::ShowStartingPoints));
  ButtonContent open = ButtonContent::make(urdu, ButtonTone::Secondary, t[slot::open_script]);
  open.icon = folder_icon();
  open.shortcut = "Ctrl O";
  open.press(Message(MessageTag::OpenFile));
  std::vector<gui::Element> parts;
  parts.push_back(button_content(fresh));
  parts.push_back(button_content(open));
  // The buttons are listed in reading order, New before Open, and the row takes the language flag
  // to place them.
  gui::Flex row = ui::row_from_list(urdu, std::move(parts));
  row.spacing(8);
  return ui::align_to_start(urdu, std::move(row));
}

// The number appears only once the cards are loaded and there is at least one; until then, and for
// an empty list, the heading stands alone.
gui::Element recent_heading(const App& app, bool urdu) {
  std::vector<gui::Element> parts;
  parts.push_back(role_text(TextRole::Caption, ui::ui_text(urdu)[slot::recent], palette_colour(10)));
  if (app.home->cards && !app.home->cards->empty()) {
    // Limits the size before narrowing it, so a huge count would stop at the largest 32-bit value
    // instead of wrapping round to a small one.
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(app.home->cards->size(), UINT32_MAX));
    const std::string count = i18n::format_count(urdu, n);
    gui::Text number = ui::colored_text(count, 11, palette_colour(10).with_alpha(0.6f));
    // Tests the formatted count and not the language flag, so the font follows the digits that are
    // really shown; a count that does not read left to right keeps the font it had.
    if (lang::base_direction(count) == BaseDirection::LeftToRight) number.font(ui::figtree());
    parts.push_back(std::move(number));
  }
  gui::Flex row = ui::mirrored_row(urdu, 6, std::move(parts));
  return ui::align_to_start(urdu, std::move(row));
}

}  // namespace

gui::Element home_screen(const App& app) {
  // Everything below reads `app.home`, here and in the helpers, so this check has to come first.
  if (!app.home) return gui::space(gui::Length::shrink(), gui::Length::shrink());
  const bool urdu = app.ui_urdu;
  // The width is known only at layout, so the section is built inside this callback. It holds
  // `app` by reference, which means the app must outlive the returned element.
  gui::Responsive section([&app](gui::Size size) { return home::view_recent_section(app, size.width); });
  section.width(gui::Length::fill());
  gui::Flex recent = gui::column(recent_heading(app, urdu), std::move(section));
  recent.spacing(12).width(gui::Length::fill());
  gui::Flex body = gui::column(start_buttons(urdu), std::move(recent));
  body.spacing(24).width(gui::Length::fill());
  gui::Element content = std::move(body);
  // While a card's menu is open, a press beside it closes the menu.
  if (app.home->menu)
    content = gui::mouse_area<Message>(std::move(content)).on_press(Message(msg::OpenRecentCardMenu{std::nullopt}));
  // Two containers are needed: the inner one stops the content at 1040, and the outer one fills
  // the window to centre it and add the padding.
  gui::Container limited(std::move(content));
  limited.max_width(1040).width(gui::Length::fill());
  gui::Container padded{gui::Element(std::move(limited))};
  padded.width(gui::Length::fill()).center_x().padding(gui::Padding{6, 28, 48, 28});
  gui::Element scroll = screen_scroll(gui::Element(std::move(padded)), "home");
  gui::Flex column(gui::Axis::Vertical, {});
  // The header is pushed outside the scrolling element, so it stays in place while the cards move.
  column.push(header(urdu)).push(std::move(scroll));
  column.align(gui::Alignment::Center).width(gui::Length::fill()).height(gui::Length::fill());
  gui::Container whole(std::move(column));
  whole.width(gui::Length::fill()).height(gui::Length::fill()).style(style::window_background);
  return whole;
}

}  // namespace qirt::view
