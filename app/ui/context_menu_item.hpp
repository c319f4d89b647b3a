#pragma once
// One entry of the editor's context menu: what it says, the message it sends,
// and the icon and shortcut label shown beside it when it has them.

#include <optional>
#include <ostream>
#include <string>

#include "app/state/message.hpp"
#include "qirt/gui/renderer.hpp"

namespace qirt {

struct ContextMenuItem {
  std::string label;
  std::optional<Message> message;  // none: shown disabled, cannot be chosen
  std::optional<gui::SvgHandle> icon;
  std::optional<std::string> shortcut;  // complete: "Ctrl X"
  bool ticked = false;                  // a tick in place of the icon
  bool operator==(const ContextMenuItem&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ContextMenuItem& item);

}  // namespace qirt
