#pragma once
// The icon a menu entry shows for the message it sends.

#include <optional>

#include "app/state/message.hpp"
#include "qirt/gui/image.hpp"

namespace qirt::view {

// None for a message without an icon of its own.
std::optional<gui::SvgHandle> menu_icon_for_message(const Message& message);

}  // namespace qirt::view
