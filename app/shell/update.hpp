#pragma once
// The update function and its wrapper. Everything that reaches the state goes
// through `main::update`. A handler in a feature folder that needs a follow-up
// message handled hands it back (`Reply`); the arm that called it carries it
// out here, so the dispatch stays on top.

#include "app/state/app.hpp"

namespace qirt {

// The update function: the input stamp, then the variant's arm. Called only
// by the wrapper.
Task update(App& app, Message message);

namespace main {

// The wrapper: the update function, then the reading-place stamp, the
// preferences file and the queued tasks.
Task update(App& app, Message message);

// A reply's task: its own, or that of its message handled at once by `update`.
Task carry_out(App& app, Reply reply);

// The preferences record as the state holds it now.
Prefs prefs_from_app(const App& app);

}  // namespace main
}  // namespace qirt
