#pragma once
// The vertical scroll area of a full screen (board, comparison, report,
// home): one look for the bar and its margin, filling what it is given.

#include <string>

#include "app/shell/message.hpp"
#include "qirt/gui/scrollable.hpp"

namespace qirt::view {

gui::Scrollable<Message> screen_scroll(gui::Element content, const std::string& id);

}  // namespace qirt::view
