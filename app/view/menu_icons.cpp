/*
 * Picks a menu entry's icon from the tag of its message, so entries that send the same kind of
 * message look alike wherever they are listed. For three tags the payload also decides, because
 * one message serves two directions or two modes.
 */
#include "app/view/menu_icons.hpp"

#include "app/state/messages/comments.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/structure.hpp"
#include "app/view/command_icons.hpp"
#include "app/view/frame_icons.hpp"
#include "app/view/icons.hpp"

namespace qirt::view {

std::optional<gui::SvgHandle> menu_icon_for_message(const Message& m) {
  switch (m.tag()) {
    case MessageTag::OpenSceneNote: return icons::note_card();
    case MessageTag::ToggleDualDialogue: return icons::two_columns();
    case MessageTag::StartRename: return icons::pencil();
    case MessageTag::ToggleBookmark: return icons::bookmark();
    case MessageTag::OpenComments: return icons::speech_bubble();
    case MessageTag::OpenAlternates: return icons::opposed_arrows();
    // A negative step points left; zero, a positive step or an absent payload points right.
    case MessageTag::CycleAlternate: {
      const auto* p = m.get<msg::CycleAlternate>();
      return p && p->step < 0 ? icons::chevron_left() : icons::chevron_right();
    }
    case MessageTag::OpenProfile: return icons::person();
    case MessageTag::GoToCharacterLine:
    case MessageTag::NextLineOf: return icons::skip_forward();
    case MessageTag::SetStoryDay: return icons::calendar();
    case MessageTag::ToggleSceneMenu: return icons::colour_drop();
    // Only a direction of exactly 1 points down; other values and an absent payload point up.
    case MessageTag::MoveCurrentScene: {
      const auto* p = m.get<msg::MoveCurrentScene>();
      return p && p->direction == 1 ? icons::arrow_down() : icons::arrow_up();
    }
    case MessageTag::KeepAlternate: return icons::line_plus();
    // The pencil marks find with replace; plain find, or no payload, gets the magnifier.
    case MessageTag::OpenFind: {
      const auto* p = m.get<msg::OpenFind>();
      return p && p->replace == 1 ? icons::pencil() : icons::magnifier();
    }
    case MessageTag::RunAiAction: return icons::sparkles();
    case MessageTag::SetBlockKind:
    case MessageTag::ToggleElementMenu: return icons::kind_lines();
    case MessageTag::ReadAloudFromHere: return icons::speaker();
    // A tag added without a case here simply has no icon.
    default: return std::nullopt;
  }
}

}  // namespace qirt::view
