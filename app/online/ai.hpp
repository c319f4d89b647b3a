#pragma once
// The application's half of the AI writing help: starting the model listing
// when it is needed, and the arms of the AI messages.

#include "app/state/app.hpp"

namespace qirt::ai {

// The Google AI key, read from the keyring the first time it is asked for.
const std::string* cached_key(App& app);

// Reads the key once; starts a listing unless one runs, one has an answer,
// or the last one failed with anything but a lost connection.
Task ensure_models_loaded(App& app);
// The listing, then `RunAiAction` with `action` again; none without a key.
Task fetch_models(App& app, AiAction action);
// Opens the AI settings as every panel opens, over nothing else, with its
// voices and models on their way.
Task open_ai_settings(App& app);

}  // namespace qirt::ai

namespace qirt::ai_arms {

Task key_changed(App& app, Message& message);
Task save_key(App& app, Message& message);
Task forget_key(App& app, Message& message);
Task open_key_page(App& app, Message& message);
Task models_loaded(App& app, Message& message);
Task set_model(App& app, Message& message);
Task run_action(App& app, Message& message);
Task answer_ready(App& app, Message& message);

}  // namespace qirt::ai_arms
