#pragma once
// The launch's first screen before the whole script: boot lays out only the
// script's opening blocks, as many as the pages on the first screen need
// (`files::typeset_opening`), so the window is drawn without waiting for the
// rest; the rest is typeset once that frame is drawn, or before any message
// that could read it. While the layout is an opening, figures that need the
// whole script (its page count, the page of a scene further on) show as pending.

#include <cstddef>
#include <string_view>

#include "app/state/app.hpp"

namespace qirt::main {

// Whether the layout holds only the script's opening pages.
bool layout_pending(const App& app);
// The whole script laid out after an opening; the pages that came out the
// same keep their images. Nothing when the layout is whole.
void finish_layout(App& app);

// What a figure that waits for the rest of the layout shows.
inline constexpr std::string_view pending_figure = "…";

// Whether the block sits where the whole script's layout puts it.
bool block_placed_final(const App& app, std::size_t block);

}  // namespace qirt::main
