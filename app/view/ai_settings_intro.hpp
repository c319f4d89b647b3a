#pragma once
// The top of the AI settings: what the AI help does and sends, and the way
// to a key.

#include "qirt/gui/widget.hpp"

namespace qirt::ai {

// The description, and below it, when `show_key_button`, the "Get a key"
// link that opens the key page; aligned to the reading start.
gui::Element settings_intro_view(bool rtl, bool show_key_button);

}  // namespace qirt::ai
