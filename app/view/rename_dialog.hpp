#pragma once
// The dialog that renames a character everywhere at once.

#include <string_view>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// Whether the typed name would rename anything: not blank, not the old name.
bool rename_is_allowed(std::string_view old_name, std::string_view new_name);
// The backdrop and the dialog; an empty element while no rename is under way.
gui::Element view_rename_dialog(const App& app);

}  // namespace qirt::view
