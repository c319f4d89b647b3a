#pragma once
// The shading of one character's lines on the pages while the export panel
// offers "Highlight lines for".

#include "app/state/app.hpp"

namespace qirt::main {

// Shades the picked character's speeches while the export panel is open with
// PDF chosen; takes the shading away when it is no longer wanted.
void refresh_export_shading(App& app);

}  // namespace qirt::main
