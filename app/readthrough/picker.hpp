#pragma once
// The voice picker: the account's voices filtered by gender and style, the
// voice in use marked, an automatic choice for a character, and the Urdu
// voices of the shared library that join the account when chosen; each
// voice can be heard first.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::readthrough {

// For the narrator (`character` none) or a character; `current` is the
// voice the target has now.
gui::Element voice_picker_view(const App& app, const std::optional<std::string>& character,
                               const std::optional<std::string>& current);

// What every row reads besides its own voice.
struct VoiceRowContext {
  bool urdu = false;
  std::string_view hear_tooltip, adding_text;
  std::optional<std::string> sample_voice, adding_voice;
};
VoiceRowContext voice_row_context(const App& app);
// A row with the voice's preview button (when it has an address), the check
// mark when chosen, the title over the subtitle; without a message, or while
// its voice is being added, it cannot be pressed.
gui::Element voice_row(const VoiceRowContext& context, const Voice* voice, std::string_view title,
                       std::string_view subtitle, bool chosen, std::optional<Message> message);

// The style labels of the account's voices, then the library's, by how often
// they occur (then byte order); the first eight.
std::vector<std::string> style_words(const ReadThroughState& state);

}  // namespace qirt::readthrough
