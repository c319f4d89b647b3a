#pragma once
// One entry of the editor's context menu: what it says, the message it sends,
// and the icon and shortcut label shown beside it when it has them.

#include <optional>
#include <string>

#include "app/shell/message.hpp"
#include "qirt/gui/renderer.hpp"

namespace qirt {

struct ContextMenuItem {
  std::string label;
  Message message;
  std::optional<gui::SvgHandle> icon;
  std::optional<std::string> shortcut;
};

}  // namespace qirt
