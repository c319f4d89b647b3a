#pragma once
// Alternate wordings of a line: keeping the wording in use as an alternate,
// cycling, picking and deleting wordings, and the alternates panel.

#include <cstdint>
#include <optional>
#include <utility>

#include "app/state/app.hpp"

namespace qirt::alternates {

// Puts wording `position` of the block in use.
Task use_alternate(App& app, std::size_t block, std::size_t position);
// Steps the caret line's wording; false (and no task) when it has no alternates.
std::pair<bool, Task> cycle_caret_alternate(App& app, std::int64_t step);
// Keeps the caret line's wording as an alternate and selects the line.
Task keep_alternate(App& app);
// Removes a wording other than the one in use; the panel closes with the last alternate.
Task delete_alternate(App& app, std::size_t block, std::size_t position);
// The panel of the block (the caret's by default), or a toast when it has no alternates.
Task open_alternates_panel(App& app, std::optional<std::size_t> block);

}  // namespace qirt::alternates
