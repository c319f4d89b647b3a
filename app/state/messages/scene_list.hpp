#pragma once
// Payloads of the scene list and the board pointer; a pointer move over the
// board carries the board's geometry.

#include "app/state/board_layout.hpp"
#include "app/state/messages/payload.hpp"
#include "qirt/gui/geometry.hpp"
#include "qirt/gui/scrollable.hpp"

namespace qirt::msg {

struct SetRailTab { QIRT_PAYLOAD(SetRailTab); std::uint8_t tab = 0; };
struct HoverSceneRow { QIRT_PAYLOAD(HoverSceneRow); std::optional<std::uint64_t> scene; };
struct HoverBoardCard { QIRT_PAYLOAD(HoverBoardCard); std::optional<std::uint64_t> scene; };
struct SceneListScrolled { QIRT_PAYLOAD(SceneListScrolled); gui::Viewport viewport; };
struct PressSceneRow { QIRT_PAYLOAD(PressSceneRow); std::uint64_t scene = 0; };
struct SceneListPointerMoved { QIRT_PAYLOAD(SceneListPointerMoved); gui::Point position; };
struct PressBoardCard { QIRT_PAYLOAD(PressBoardCard); std::uint64_t scene = 0; };
struct BoardPointerMoved { QIRT_PAYLOAD(BoardPointerMoved); float x = 0, y = 0; board::BoardLayout layout; };
struct BoardScrolled { QIRT_PAYLOAD(BoardScrolled); gui::Viewport viewport; };

}  // namespace qirt::msg
