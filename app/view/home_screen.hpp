#pragma once
// The home screen around the recent cards: the header with the search and
// the way back, the New and Open buttons, and the "Recent" heading with
// the number of cards once they are loaded.

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// Fills the window and paints its background; an empty element without `home`.
gui::Element home_screen(const App& app);

}  // namespace qirt::view
