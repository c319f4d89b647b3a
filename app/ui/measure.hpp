#pragma once
// Single-line widths of interface text, measured as `ui::mixed_text` sets it
// (same runs, faces, sizes and leading thin space) through the running
// window's text system, and labels that wrap when they do not fit.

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

// The one-line label when `available` holds it, else a text that fills the
// width and wraps, aligned to the side of its own direction.
gui::Element fitted_label(bool rtl_layout, std::string_view text, float size, gui::Color colour, bool bold,
                          float available);

}  // namespace qirt::ui
