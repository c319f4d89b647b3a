#pragma once
// The keywords panel: the script's own words for the eight script terms, an
// English and an Urdu field for each, and the way back to the usual words.

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

gui::Element view_keywords_panel(const App& app);

}  // namespace qirt::view
