/*
 * Builds the strip of small icon buttons for one scene row and the message each of them sends; no
 * app state is changed here. One function gives a button its size, style and tooltip, the other
 * picks icons, labels and messages and lays the buttons out in reading order. Reading aloud and
 * moving name the scene by its ordinal, while colour and note name it by its heading's block, so
 * the two numbers must not be swapped.
 */
#include "app/panels/scene_menu.hpp"

#include <string>
#include <vector>

#include "app/state/messages/notes.hpp"
#include "app/state/messages/read_playback.hpp"
#include "app/state/messages/structure.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "app/view/menu_icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt::view {

// The box fills the unpadded button, so content smaller than 22 px, such as the 14 px icons, sits
// in its middle.
gui::Element scene_menu_button(bool urdu, gui::Element content, std::string_view label, Message message) {
  gui::Container centred{std::move(content)};
  centred.width(gui::Length::fill()).height(gui::Length::fill()).center();
  gui::Button<Message> b = gui::button<Message>(gui::Element(std::move(centred)));
  b.width(gui::Length::fixed(22)).height(gui::Length::fixed(22)).padding(0).style(style::pill_button);
  b.on_press(std::move(message));
  return with_tooltip(urdu, gui::Element(std::move(b)), label, std::nullopt, TooltipPosition::Top);
}

gui::Element view_scene_menu(bool urdu, std::uint64_t scene, std::uint64_t heading, std::optional<ui::TagColour> tag,
                             std::uint64_t scenes) {
  const ui::UiText& t = ui::ui_text(urdu);
  const auto icon = [](const gui::SvgHandle& svg) { return tinted_icon(svg, 14, 9); };
  std::vector<gui::Element> buttons;
  buttons.push_back(scene_menu_button(urdu, icon(icons::speaker()), t[ui::slot::read_this_scene_aloud],
                                      msg::ReadSceneAloud{scene}));
  buttons.push_back(scene_menu_button(urdu, colour_swatch(tag, 11), t[ui::slot::scene_colour],
                                      msg::ToggleSceneMenu{heading}));
  // The icon is looked up by the message's tag and dereferenced at once, so the lookup must have
  // an icon for this tag.
  buttons.push_back(scene_menu_button(urdu, icon(*menu_icon_for_message(Message(MessageTag::OpenSceneNote))),
                                      t[ui::slot::scene_note], msg::OpenSceneNote{heading}));
  // Ordinals start at 0: of three scenes, scene 0 gets only the down button, scene 1 both and
  // scene 2 only the up button.
  if (scene > 0)
    buttons.push_back(scene_menu_button(urdu, icon(icons::chevron_up()), t[ui::slot::move_scene_up],
                                        msg::MoveScene{scene, 0}));
  // Written as a sum because the count is unsigned: scenes - 1 would wrap round for a count of 0
  // and let the button through.
  if (scene + 1 < scenes)
    buttons.push_back(scene_menu_button(urdu, icon(icons::chevron_down()), t[ui::slot::move_scene_down],
                                        msg::MoveScene{scene, 1}));
  return ui::mirrored_row(urdu, 2, std::move(buttons));
}

}  // namespace qirt::view
