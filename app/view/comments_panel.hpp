#pragma once
// The comments panel: the composer of a new or edited comment over the
// script's comments, each with its scene, quote, text and day.

#include <string>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// "Edit comment", "On “quote”" or "On this paragraph", in the interface language.
std::string comments_panel_title(const App& app);

// The backdrop and the panel.
gui::Element view_comments_panel(const App& app);

}  // namespace qirt::view
