#pragma once
// Scrolling the pages view to the caret.

#include "app/state/app.hpp"

namespace qirt::main {

// Scrolls so that the caret's middle sits at `fraction` of the viewport
// height (never above the top); no task when the caret is on no page.
Task scroll_caret_to_fraction(App& app, float fraction);

// Where the caret is against the visible part of the pages: 0 above, 1 below,
// 2 in view (also when it is on no page; straddling an edge counts as in view).
int caret_offscreen_side(const App& app);

}  // namespace qirt::main
