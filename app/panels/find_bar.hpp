#pragma once
// The find and replace panel over the pages: the search field with its
// count, the case and whole-word toggles, previous / next / close, the
// scope, and in replace mode the replacement with its two buttons.

#include <string>
#include <string_view>

#include "app/state/app.hpp"
#include "app/ui/field_runs.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// "{i} of {n}", the count alone, "No matches", or nothing for an empty query.
std::string find_count_text(const App& app);
// Serial-wide: "5 more in episodes 1, 3" (Urdu "اقساط ۱، ۳ میں ۵ اور"); empty without matches elsewhere.
std::string other_episodes_text(const App& app);
// A right-to-left placeholder gains three thin spaces in front.
std::string find_placeholder(std::string_view text);
// Right for right-to-left text, left for left-to-right; without a strong
// letter, left when it holds an ASCII digit, else the interface's side.
FieldAlignment find_field_alignment(std::string_view text, bool urdu_interface);

gui::Element find_bar(const App& app);

}  // namespace qirt::view
