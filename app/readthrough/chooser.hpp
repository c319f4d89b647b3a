#pragma once
// The voice chooser button of the read-through settings and of a character's
// profile, which opens the voice picker below itself, and the text that says
// what the read-through does with the writer's ElevenLabs key.

#include <optional>
#include <string>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::readthrough {

// `label` is the name of the voice in use, when the caller knows one; else
// the button tells how the account's voices are loading. `target` is the
// character (none: the narrator).
gui::Element narrator_voice_picker_view(const App& app, const std::optional<std::string>& label,
                                        const std::optional<std::string>& target);
// The explanation, with or without its "Get a key" button.
gui::Element key_prompt_view(bool urdu, bool with_button);

}  // namespace qirt::readthrough
