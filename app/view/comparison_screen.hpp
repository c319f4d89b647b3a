#pragma once
// The comparison screen: a saved version beside the script as it is now,
// scene by scene, with the way to restore the version or mark its changes
// on the pages.

#include <cstdint>
#include <string>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// "Since “name”" and the version's age, joined ("“name” کے بعد" in Urdu).
std::string comparison_subtitle(bool urdu, const Comparison& comparison, std::int64_t now);
// The screen for the open comparison at `now` (Unix seconds); an empty
// element when none is open.
gui::Element comparison_screen(const App& app, std::int64_t now);

}  // namespace qirt::view
