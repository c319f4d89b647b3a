#pragma once
// The steps that many arms share, by the names the arms use for them.

#include <string_view>

#include "app/editing/after_edit.hpp"
#include "app/state/app.hpp"
#include "app/state/toast.hpp"

namespace qirt::main {

// The edit bracket: the revision and selection noted, the editor command run,
// then the after-edit step, whose task is returned.
template <class F>
Task edit_bracket(App& app, F&& command) {
  const editing::EditMark before = editing::mark(app);
  command(app.editor);
  return editing::after_edit(app, before);
}

// The visible pages redrawn, then the pages view scrolled back to its offset:
// for when the pages come back after another screen covered them.
Task pages_resync(App& app);
// The index-card board gives way to the pages.
void leave_board(App& app);
// Reads the panel's flag, closes the overlays, stores the flag's negation: a
// first press opens the panel alone, a second closes it.
void toggle_with_overlays_closed(App& app, bool App::*flag);
// A toast whose text is picked by the interface language.
void bilingual_toast(App& app, std::string_view english, std::string_view urdu, ToastKind kind);

}  // namespace qirt::main
