#pragma once
// A scene of the serial board as one pressable card: number, bookmark,
// heading, note or first action line, speaking characters and tag stripe;
// and the alignment helper it shares with other lists.

#include <optional>
#include <string>
#include <string_view>

#include "app/state/message.hpp"
#include "qirt/core/model.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// At the right with 4 px padding on that side when `rtl`, else at the left.
gui::Element align_by_direction(bool rtl, gui::Element element);

gui::Element scene_list_item(bool rtl, std::string_view number, const Block& heading,
                             std::optional<std::string> centred_line, const stats::SceneCard& card, UrduFace face,
                             float width, bool selected, Message message);

}  // namespace qirt::view
