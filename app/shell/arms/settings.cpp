#include "app/online/ai.hpp"
#include "app/readthrough/session.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/overlays.hpp"

namespace qirt::arms {
namespace {

// Opening the AI and read-through settings fetches what they show: the
// account's voices and the Gemini models.
Task toggle_ai_settings(App& app) {
  const bool was_open = app.ai_settings_open;
  main::close_overlays(app);
  app.command_query.reset();
  app.ai_settings_open = !was_open;
  if (was_open) return Task::none();
  return batch({readthrough::load_voices_once(app), ai::ensure_models_loaded(app)});
}

}  // namespace

Task settings(App& app, Message& m) {
  switch (m.tag()) {
    case MessageTag::ToggleAiSettings: return toggle_ai_settings(app);
    default: return Task::none();
  }
}

}  // namespace qirt::arms
