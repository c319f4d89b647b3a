#pragma once
// What the read-through views share: texts in a palette colour, rows that
// read from the right in Urdu, and the name and voice of a speaker.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/app.hpp"
#include "app/ui/primitives.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::readthrough {

gui::Element coloured(std::string_view text, float size, std::size_t slot);
using ui::mirrored_row;
// "Narrator" for the narrator (none), else the character's name.
std::string speaker_title(bool urdu, const std::optional<std::string>& speaker);
// The name of the account voice that reads the speaker; none when there is
// no such voice or the voices are not loaded.
std::optional<std::string> speaker_voice_name(const App& app, const std::optional<std::string>& speaker);
// Opens (or closes) the voice picker for the speaker.
Message picker_message(const std::optional<std::string>& speaker);

}  // namespace qirt::readthrough
