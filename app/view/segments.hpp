#pragma once
// Segmented choices: two or more equal segments across the given width, the
// chosen one raised; a press sends the choice's message, again when chosen.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/state/message.hpp"
#include "app/ui/option_picker.hpp"

namespace qirt::view {

using ByteOptions = std::vector<ui::OptionItem<std::uint8_t>>;

gui::Element segments(bool rtl, const ByteOptions& options, std::uint8_t current,
                      const std::function<Message(std::uint8_t)>& message);

// This script (0) or the preferences (1), at the top of the settings panel.
gui::Element settings_scope_segments(bool rtl, const ByteOptions& options, std::uint8_t current);
// This episode (0) or every episode (1), in the export panel.
gui::Element export_scope_segments(bool rtl, const ByteOptions& options, std::uint8_t current);
// This episode (0) or every episode (1), in the board's header.
gui::Element episode_scope_segments(bool rtl, const ByteOptions& options, std::uint8_t current);

}  // namespace qirt::view
