/*
 * Builds the board's episode choice, which stays away unless the serial has two episodes, and a
 * link-styled text button that sends the message it is given.
 */
#include "app/panels/episode_scope.hpp"

#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/segments.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {

gui::Element view_episode_scope(const App& app) {
  // The one added is the open episode itself: none before and one after makes two, enough for a
  // choice.
  if (!app.serial || app.serial->before.size() + app.serial->after.size() + 1 < 2) return gui::fixed_space(0, 0);
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  const ByteOptions options = {{0, std::string(t[ui::slot::this_episode])}, {1, std::string(t[ui::slot::every_episode])}};
  // Any scope other than 1 shows the first option as chosen.
  gui::Container box{episode_scope_segments(app.ui_urdu, options, app.board_scope == 1 ? 1 : 0)};
  box.width(gui::Length::fixed(260));
  return box;
}

gui::Element view_text_button(bool urdu, std::string_view label, Message message) {
  ButtonContent c = ButtonContent::make(urdu, ButtonTone::Link, label);
  c.large = false;
  c.press(std::move(message));
  return button_content(c);
}

}  // namespace qirt::view
