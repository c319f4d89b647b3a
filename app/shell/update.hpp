#pragma once
// The update function and its wrapper. Everything that reaches the state goes
// through `main::update`; a handler that needs a follow-up message handled
// calls `main::update` with it at once.

#include "app/state/app.hpp"

namespace qirt {

// The update function: the input stamp, then the variant's arm. Called only
// by the wrapper.
Task update(App& app, Message message);

namespace main {

// The wrapper: the update function, then the reading-place stamp, the
// preferences file and the queued tasks.
Task update(App& app, Message message);

// The preferences record as the state holds it now.
Prefs prefs_from_app(const App& app);

}  // namespace main
}  // namespace qirt
