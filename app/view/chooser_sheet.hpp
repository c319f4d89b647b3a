#pragma once
// The New-script sheet: the six starting points as cards in rows of three,
// and the way into the guide.

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The backdrop and the sheet.
gui::Element view_start_chooser(const App& app);

}  // namespace qirt::view
