#pragma once
// Comparing the open script with a saved version: building the changes
// (the record is app/state/comparison.hpp), opening the comparison, keeping
// it current and going to a compared block.

#include <cstdint>
#include <string>

#include "app/state/comparison.hpp"
#include "app/state/task.hpp"
#include "qirt/core/model.hpp"

namespace qirt {

struct App;

namespace compare {

Comparison changed_scenes(std::string label, std::int64_t version_id, std::int64_t created, Script old_script,
                          const Script& current);
// Opens a comparison of the open script with a loaded version, in place of
// any earlier one.
void open_comparison(App& app, std::string label, std::int64_t version_id, std::int64_t created,
                     Script old_script);
// Rebuilds the open comparison's entries when the script changed since.
void refresh_if_stale(App& app);
// Ends the comparison, if any, and gives the pages back where the writer was:
// drawn again and scrolled to the stored offset; no task when none was shown.
Task close_comparison(App& app);
// Closes the comparison and places the caret at the start of `block`; a block
// past the end only closes it.
Task go_to_compared_block(App& app, std::uint64_t block);

}  // namespace compare

}  // namespace qirt
