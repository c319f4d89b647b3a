#pragma once
// A label cut at its end fades into the row behind it.

#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The row's look, which gives the colour the fade runs into.
struct RowState {
  bool pressed = false, hovered = false, selected = false;
  bool operator==(const RowState&) const = default;
};

// `element` unchanged when its text fitted; else with an 18 px box over the
// cut end (the right for left-to-right text, the left for right-to-left),
// running from the row's colour at alpha 0 to the same colour at full alpha
// at the edge.
gui::Element with_clip_fade(gui::Element element, bool fitted, RowState row, bool cut_at_left);

}  // namespace qirt::view
