#pragma once
// The character profile panel: the private note on a character, the other
// names the character goes by, the voice that reads it and every line it
// speaks.

#include <string>
#include <vector>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The other characters offered as names of this one: those written in the
// other script first (each group in the statistics' order), at most six.
std::vector<std::string> profile_suggestions(const App& app, std::string_view character);

// The words the character speaks: every line of its speeches but the parentheticals.
std::size_t spoken_words(const std::vector<stats::Speech>& speeches);

// The backdrop and the panel.
gui::Element view_profile_panel(const App& app);

}  // namespace qirt::view
