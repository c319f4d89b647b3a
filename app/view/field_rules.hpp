#pragma once
// How the one-line fields of the panels and sheets set their text: aligned
// by what was typed, and a right-to-left placeholder pushed off the edge by
// three thin spaces so its first letter is not under the caret.

#include <string>
#include <string_view>

#include "app/ui/field_runs.hpp"

namespace qirt::view {

// Right for right-to-left text, left for left-to-right; with no strong
// letter, left when it holds an ASCII digit, else by the interface language.
FieldAlignment field_alignment_for(std::string_view text, bool urdu_interface);
std::string field_placeholder(std::string_view placeholder);

}  // namespace qirt::view
