#pragma once
// Scrolling the pages view to the caret.

#include "app/shell/app.hpp"

namespace qirt::main {

// Scrolls so that the caret's middle sits at `fraction` of the viewport
// height (never above the top); no task when the caret is on no page.
Task scroll_caret_to_fraction(App& app, float fraction);

}  // namespace qirt::main
