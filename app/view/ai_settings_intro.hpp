#pragma once
// The top of the AI settings: what the AI help does and sends, and the way
// to a key.

#include "qirt/gui/widget.hpp"

namespace qirt::ai {

// The width a row of the AI panel's groups gets in the 420 px panel: less the
// panel's padding, the band of its body's scroll bar and the group card's
// padding and border.
inline constexpr float panel_row_width = 420 - 2 * 18 - (3 + 6 + 6) - 2 * 12 - 2;
// The width the panel's introductions really have for their lines, inside
// their own 12 px padding; lines broken wider would wrap a second time.
inline constexpr float intro_text_width = panel_row_width - 2 * 12;

// The description, and below it, when `show_key_button`, the "Get a key"
// link that opens the key page; aligned to the reading start.
gui::Element settings_intro_view(bool rtl, bool show_key_button);

}  // namespace qirt::ai
