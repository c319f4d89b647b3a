// The scene list's and the board's pointer: hovers, scrolls, and the press,
// move and release of a scene drag that both share.

#include "app/panels/board.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/scene_list.hpp"

namespace qirt::arms {

namespace {

// The absolute offset of a scroll report, kept inside the scrollable range.
float absolute_offset(const gui::Viewport& v) {
  const float room = v.content_bounds.height - v.bounds.height;
  return std::max(std::min(v.absolute.y, std::max(room, 0.0f)), 0.0f);
}

}  // namespace

Task scene_list(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::SceneList;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::SetRailTab:
      if (const auto* m = message.get<msg::SetRailTab>()) app.rail_tab = m->tab;
      app.hovered_scene_row.reset();
      app.hovered_character.reset();
      return Task::none();
    case MessageTag::HoverSceneRow:
      if (const auto* m = message.get<msg::HoverSceneRow>()) app.hovered_scene_row = m->scene;
      return Task::none();
    case MessageTag::HoverBoardCard:
      if (const auto* m = message.get<msg::HoverBoardCard>()) app.hovered_board_card = m->scene;
      return Task::none();
    case MessageTag::SceneListScrolled:
      if (const auto* m = message.get<msg::SceneListScrolled>())
        app.scene_list_scroll = ScrollSpot{absolute_offset(m->viewport), m->viewport.bounds.height};
      return Task::none();
    case MessageTag::PressSceneRow:
      if (const auto* m = message.get<msg::PressSceneRow>()) board::start_scene_drag(app, m->scene, false);
      return Task::none();
    case MessageTag::PressBoardCard:
      if (const auto* m = message.get<msg::PressBoardCard>()) board::start_scene_drag(app, m->scene, true);
      return Task::none();
    case MessageTag::SceneListPointerMoved:
      if (const auto* m = message.get<msg::SceneListPointerMoved>())
        board::scene_list_pointer_moved(app, m->position.x, m->position.y);
      return Task::none();
    case MessageTag::BoardPointerMoved:
      if (const auto* m = message.get<msg::BoardPointerMoved>()) board::board_pointer_moved(app, m->x, m->y, m->layout);
      return Task::none();
    case MessageTag::DragPointerLeft:
      board::drag_pointer_left(app);
      return Task::none();
    case MessageTag::MouseReleased:
      return main::carry_out(app, board::pointer_released(app));
    case MessageTag::BoardScrolled:
      if (const auto* m = message.get<msg::BoardScrolled>()) board::scroll_tracking(app, m->viewport);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
