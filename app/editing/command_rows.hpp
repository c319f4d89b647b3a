#pragma once
// The rows of the command bar under its text field ("command-input"), for
// the frame that holds them.

#include "app/shell/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::palette {

// The ranked rows for the bar's query; a row sends RunCommandRow with its position.
gui::Element command_rows(const App& app);

}  // namespace qirt::palette
