#pragma once
// The AI panel: the Google AI key with the model choice for the writing
// help, and the ElevenLabs key with the narrator, the faster English model
// and a voice sample for the read-through. It only shows state and sends
// messages; storing and checking keys is the online handlers' work.

#include <string>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// Beside the model picker: the model the choice picks, "Checking…", the
// listing's error, or nothing.
std::string ai_model_status(const App& app);
// Beside "ElevenLabs": the characters left of the plan, "Checking…", the
// service's error, or nothing.
std::string subscription_status(const App& app);
// The narrator voice's name when the account's voices name it.
std::optional<std::string> narrator_voice_name(const App& app);

gui::Element view_ai_panel(const App& app);

}  // namespace qirt::view
