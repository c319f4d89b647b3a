#pragma once
// The script-terms editor's messages: opening it, typing a word for one term
// in one language, and going back to the usual words. An edit changes the
// document (it counts as unsaved) without an undo record, and lays the
// pages out again so they show the new word at once.

#include "app/state/app.hpp"
#include "app/state/messages/typing.hpp"

namespace qirt::keywords {

// Remembers whether the settings were open (for the back link), closes the
// other overlays, opens the editor with no typed texts and focuses its first field.
Task open_editor(App& app);
// A term byte past the last term changes nothing.
void edit_keyword(App& app, const msg::KeywordEdited& edit);
void use_usual_words(App& app);

}  // namespace qirt::keywords
