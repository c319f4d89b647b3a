#pragma once
// Clicks and drags on the pages: the caret, word and block selections, a
// selection dragged across pages with the view scrolling at its edges, and
// the right click that opens the context menu.

#include "app/state/app.hpp"
#include "app/state/messages/payload.hpp"

namespace qirt::editing {

enum class PointerKind : std::uint8_t { Click, DoubleClick, TripleClick, Drag };

Task drag_select(App& app, PointerKind kind, const msg::PagePoint& at);
Task right_click_on_page(App& app, const msg::PagePoint& at);

}  // namespace qirt::editing
