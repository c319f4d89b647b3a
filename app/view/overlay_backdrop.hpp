#pragma once
// The transparent press area under a side panel: a press anywhere outside
// the panel closes the overlays, and nothing beneath reacts to the pointer.

#include "qirt/gui/widget.hpp"

namespace qirt::view {

gui::Element overlay_backdrop();

}  // namespace qirt::view
