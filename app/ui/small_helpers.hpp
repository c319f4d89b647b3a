#pragma once
// Small helpers the views share: the Arabic-script scan of a list's names, the
// switches' style, and the script-terms editor's field callback.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/message.hpp"
#include "app/ui/text_field.hpp"
#include "qirt/gui/theme.hpp"

namespace qirt::ui {

// Whether the optional text or any of the list holds a character of
// U+0600–U+06FF, U+0750–U+077F, U+FB50–U+FDFF or U+FE70–U+FEFF.
bool any_arabic_script(std::optional<std::string_view> first, const std::vector<std::string>& texts);

}  // namespace qirt::ui

namespace qirt::view {

// The style every settings switch takes.
gui::TogglerStyle switch_style(const gui::Theme& theme, gui::TogglerStatus status);

}  // namespace qirt::view

namespace qirt::field {

// The script-terms editor's fields: each edit sends the whole text for one
// term in one language (`urdu_side` 1 for the Urdu column).
TextField& on_input_with(TextField& field, std::uint8_t urdu_side, std::uint8_t keyword);

}  // namespace qirt::field
