#pragma once
// Find and replace in the open script: the match list and the current match,
// stepping with wrap-around, replacing the current match or every match.

#include <cstdint>

#include "app/state/app.hpp"
#include "qirt/editor/find.hpp"

namespace qirt::find {

// The bar's whole-words, match-case and scope options as the engine takes them.
FindOptions options(const App& app);
bool is_open(const App& app);

// Opens the bar (or keeps it open), pre-fills the query from a short
// one-line selection, selects the current match and focuses a field.
Task open_find_bar(App& app, bool replace);
// Drops the query, the replacement and the matches; the selection stays.
void close_find_bar(App& app);
// Recomputes the matches; the current one is the first at or after the
// selection's start. With `select`, it is selected and brought into view.
Task refresh_matches(App& app, bool select);
// The next (step > 0) or previous match, wrapping at the ends.
Task go_to_match(App& app, std::int32_t step);
Task show_current_match(App& app);
// Replaces the current match and selects the next one after the new text.
Task replace_current(App& app);
// Replaces every match as one undo step and toasts the count.
Task replace_all(App& app);

}  // namespace qirt::find
