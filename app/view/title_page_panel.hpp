#pragma once
// The title page panel: the text size and alignment of the field being
// edited, and which of the seven standard fields stand on the page.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/state/app.hpp"
#include "app/ui/option_picker.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// "Auto" (no size), then 10, 12, 14, 18, 24 and 32 in the interface's numerals.
std::vector<ui::OptionItem<std::optional<std::uint8_t>>> collect_interface_size_options(std::string_view auto_label,
                                                                                         bool urdu);
// The first group's title: the edited field's kind, else "Title page".
std::string_view title_panel_heading(const App& app);
// A field's name as the interface gives it: a standard key's label, any
// other key as it stands.
std::string title_field_name(bool urdu, std::string_view key);
// "{name} · right-click for options" beside the caret of the edited field.
std::optional<std::string> title_field_tag(const App& app);

gui::Element view_title_page_panel(const App& app);

}  // namespace qirt::view
