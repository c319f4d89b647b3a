#pragma once
// The entries of the AI submenu of the editor's context menu.

#include <vector>

#include "app/view/button_content.hpp"

namespace qirt::context {

// Actions 0 to 6 in order; "Roman Urdu to Urdu" only for text with a Latin
// letter, "Make the dialogue natural" only for speech.
std::vector<view::ButtonContent> ai_menu_items(bool has_latin_letter, bool is_speech, bool urdu);

}  // namespace qirt::context
