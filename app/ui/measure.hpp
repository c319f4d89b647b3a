#pragma once
// Single-line widths of interface text, measured as `ui::mixed_text` sets it
// (same runs, faces, sizes and leading thin space) through the running
// window's text system, and one-line labels cut to the room they have.

#include <cstddef>
#include <string_view>

#include "qirt/gui/widget.hpp"

namespace qirt::ui {

// Width in logical pixels; 0 when no text system is current. Results are kept
// in a cache of this thread, emptied before an insert once it holds more than
// 4096 entries.
float text_width(std::string_view text, float size, bool bold);
std::size_t text_width_cache_size();
void clear_text_width_cache();

// A label kept to one line. When `available` holds it, the label itself,
// fitted; otherwise the label cut to a box `available` wide, showing its
// start (the left of left-to-right text, the right of right-to-left text)
// and cut at its end, which `cut_at_left` names.
struct FittedLine {
  gui::Element element;
  bool fitted = true;
  bool cut_at_left = false;
};
FittedLine fitted_label(std::string_view text, float size, gui::Color colour, bool bold, float available);

}  // namespace qirt::ui
