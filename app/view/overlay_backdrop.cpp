/*
 * Fills its space with an empty area that sends `CloseOverlays` when pressed and keeps the pointer
 * in its idle shape.
 */
#include "app/view/overlay_backdrop.hpp"

#include "app/state/message.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {

gui::Element overlay_backdrop() {
  return gui::mouse_area<Message>(gui::space(gui::Length::fill(), gui::Length::fill()))
      .on_press(Message(MessageTag::CloseOverlays))
      .interaction(gui::Interaction::Idle);
}

}  // namespace qirt::view
