/*
 * Carries scrolling, zoom and sidebar pointer events. The gui types held here need their own
 * equality: without it the defaulted comparison is deleted and the record no longer qualifies as a
 * Message payload.
 */
#pragma once
// Payloads of the pages view, zoom and the sidebar.

#include "app/state/messages/payload.hpp"
#include "qirt/gui/geometry.hpp"
#include "qirt/gui/scrollable.hpp"

namespace qirt::msg {

struct GoToScene { QIRT_PAYLOAD(GoToScene); std::uint64_t scene = 0; };
struct PagesScrolled { QIRT_PAYLOAD(PagesScrolled); gui::Viewport viewport; };
struct ZoomBy { QIRT_PAYLOAD(ZoomBy); float factor = 1; };
struct RailDragMoved { QIRT_PAYLOAD(RailDragMoved); gui::Point position; };
struct RailHandleHovered { QIRT_PAYLOAD(RailHandleHovered); bool on = false; };
struct SceneListHovered { QIRT_PAYLOAD(SceneListHovered); bool on = false; };

}  // namespace qirt::msg
