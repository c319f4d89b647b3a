#pragma once
// The window until the main view lands: the typeset pages, one under the
// other, in the scrollable "pages".

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::main {

gui::Element view(const App& app);

}  // namespace qirt::main
