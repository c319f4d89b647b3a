#pragma once
// The rows of the command bar under its text field ("command-input"), for
// the frame that holds them.

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::palette {

// The ranked rows for the bar's query, at most `max_shown_commands`, 40
// high and 2 apart inside 8 of padding; a row sends RunCommandRow with its
// position. No match gives one line that says so.
inline constexpr float row_height = 40;
gui::Element command_rows(const App& app);

}  // namespace qirt::palette
