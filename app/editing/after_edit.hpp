#pragma once
// The step every edit and every selection move ends in: the layout, the
// completions, the block-bound panels and the read-through are brought in
// line with the script, and the view follows the caret.

#include <cstdint>

#include "app/state/app.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::editing {

// What a handler notes before it changes the script or the caret.
struct EditMark {
  std::uint64_t revision = 0;
  Selection selection;
  bool operator==(const EditMark&) const = default;
};
EditMark mark(const App& app);

// Compares the state with `before` and returns the caret scroll, or no task
// when neither the revision nor the selection moved.
Task after_edit(App& app, std::uint64_t previous_revision, Selection previous_selection);
inline Task after_edit(App& app, const EditMark& before) {
  return after_edit(app, before.revision, before.selection);
}

// The panels that hold a block index (scene note, colour menu, alternates,
// comment composer) close: once blocks come, go or move, the index may name
// another block.
void close_block_panels(App& app);
// Whether applying the undo record changes more than one block in place:
// blocks come, go or may move.
bool reshapes_blocks(const Edit& record);

// Ends the read-through reading, telling a playing player to stop.
void end_reading(App& app);

// The scroll that brings the caret into view, or no task.
Task keep_caret_visible(App& app);
// The same for any caret box on the pages (a title-page field's).
Task keep_visible(App& app, const CaretRect& caret);
// Moves the highlighted completion by `step`, wrapping; always no task.
Task step_completion(App& app, std::int32_t step);
// Puts candidate n in place of the completed fragment; the list goes either way.
Task accept_completion(App& app, std::uint64_t n);

}  // namespace qirt::editing

namespace qirt::main {

// Lays the script out again and closes the block-bound panels: for moves of
// scenes or block ranges, which shift block indices.
void relayout_and_refresh(App& app);

}  // namespace qirt::main
