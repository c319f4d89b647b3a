#pragma once
// The "Highlight lines for" choice of the export panel: one chip per
// speaking character (and the caller's "No one" chip).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/message.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

gui::Element highlight_choice_chip(std::string_view label, bool selected, Message message);
// The first `limit` characters, each chosen when its name equals `selected` ignoring case.
std::vector<gui::Element> highlight_character_chips(const std::vector<stats::CharacterStats>& characters,
                                                    const std::optional<std::string>& selected, std::size_t limit);

}  // namespace qirt::view
