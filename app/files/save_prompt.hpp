#pragma once
// The save-changes prompt in front of actions that would drop unsaved text.

#include "app/state/app.hpp"
#include "app/state/pending_action.hpp"

namespace qirt::files {

// Runs the action at once when nothing is unsaved; otherwise the dialog job
// whose answer arrives as SaveChangesAnswered.
Task prompt_save_changes(App& app, PendingAction action);
Task continue_pending_action(App& app, PendingAction action);
// The prompt's answer: 0 Save, 1 Don't Save, 2 Cancel.
Task save_and_continue(App& app, PendingAction action, std::uint8_t answer);

// The open-file dialog job; its answer arrives as OpenFileChosen.
Task open_file_dialog(const App& app);

}  // namespace qirt::files
