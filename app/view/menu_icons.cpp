#include "app/view/menu_icons.hpp"

#include "app/shell/messages/comments.hpp"
#include "app/shell/messages/find.hpp"
#include "app/shell/messages/structure.hpp"
#include "app/view/command_icons.hpp"
#include "app/view/frame_icons.hpp"
#include "app/view/icons.hpp"

namespace qirt::view {
namespace {

#define QIRT_ICON(name, body)                                  \
  const gui::SvgHandle& name() {                               \
    static const gui::SvgHandle h = stroked_icon(body);        \
    return h;                                                  \
  }

QIRT_ICON(two_columns, "<rect x=\"3.5\" y=\"4\" width=\"13\" height=\"12\" rx=\"2\"/><path d=\"M10 4v12M5.5 8h2.5M5.5 11h2.5M12 8h2.5M12 11h2.5\"/>")
QIRT_ICON(calendar, "<rect x=\"3.5\" y=\"4.5\" width=\"13\" height=\"12\" rx=\"2\"/><path d=\"M3.5 8.5h13M7 3v3M13 3v3\"/>")
QIRT_ICON(colour_drop, "<path d=\"M10 3.5c2.5 3.2 4.5 5.6 4.5 8a4.5 4.5 0 0 1-9 0c0-2.4 2-4.8 4.5-8z\"/>")
QIRT_ICON(arrow_up, "<path d=\"M10 16V4M5.5 8.5L10 4l4.5 4.5\"/>")
QIRT_ICON(arrow_down, "<path d=\"M10 4v12M5.5 11.5L10 16l4.5-4.5\"/>")
QIRT_ICON(line_plus, "<path d=\"M4 6h8M4 10h6M4 14h5M14.5 11v6M11.5 14h6\"/>")

#undef QIRT_ICON

}  // namespace

std::optional<gui::SvgHandle> menu_icon_for_message(const Message& m) {
  switch (m.tag()) {
    case MessageTag::OpenSceneNote: return icons::note_card();
    case MessageTag::ToggleDualDialogue: return two_columns();
    case MessageTag::StartRename: return icons::pencil();
    case MessageTag::ToggleBookmark: return icons::bookmark();
    case MessageTag::OpenComments: return icons::speech_bubble();
    case MessageTag::OpenAlternates: return icons::opposed_arrows();
    case MessageTag::CycleAlternate: {
      const auto* p = m.get<msg::CycleAlternate>();
      return p && p->step < 0 ? icons::chevron_left() : icons::chevron_right();
    }
    case MessageTag::OpenProfile: return icons::person();
    case MessageTag::GoToCharacterLine:
    case MessageTag::NextLineOf: return icons::skip_forward();
    case MessageTag::SetStoryDay: return calendar();
    case MessageTag::ToggleSceneMenu: return colour_drop();
    case MessageTag::MoveCurrentScene: {
      const auto* p = m.get<msg::MoveCurrentScene>();
      return p && p->direction == 1 ? arrow_down() : arrow_up();
    }
    case MessageTag::KeepAlternate: return line_plus();
    case MessageTag::OpenFind: {
      const auto* p = m.get<msg::OpenFind>();
      return p && p->replace == 1 ? icons::pencil() : icons::magnifier();
    }
    case MessageTag::RunAiAction: return icons::sparkles();
    case MessageTag::SetBlockKind:
    case MessageTag::ToggleElementMenu: return icons::kind_lines();
    case MessageTag::ReadAloudFromHere: return icons::speaker();
    default: return std::nullopt;
  }
}

}  // namespace qirt::view
