#pragma once
// Two small pieces the window places itself: the board's choice between
// this episode and every episode of a serial, and a plain accent text button.

#include <string_view>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// Only for a serial of two episodes or more; otherwise an empty element.
gui::Element view_episode_scope(const App& app);
gui::Element view_text_button(bool urdu, std::string_view label, Message message);

}  // namespace qirt::view
