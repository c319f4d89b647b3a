#pragma once
// The goals card of the report screen: today's words against the daily goal,
// the goal picker and the sprint, the last two weeks, the run of days and the
// hours the writer writes most. A view of the state; it changes nothing.

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::goals {

gui::Element panel_view(const App& app);

}  // namespace qirt::goals
