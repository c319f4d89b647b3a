#pragma once
// Moving the view to the caret: centring it, coming back from the report
// screen, and jumping to a block picked from a list, a page by its number or
// a character's next line.

#include <cstdint>
#include <string_view>

#include "app/state/app.hpp"

namespace qirt::editing {

// The caret's middle at the middle of the view (never above the top); no
// task when the caret is on no page.
Task center_caret(App& app);
// The caret at the start of block n, brought into view; nothing past the end.
Task go_to_block(App& app, std::uint64_t block);

}  // namespace qirt::editing

namespace qirt::main {

// The pages back where they were when the report screen is shown, else no task.
Task leave_report_screen(App& app);
// Shows the report screen alone: no overlay, board, comparison or home, and
// no way back to a spot left while writing; its scroll area "report" at the top.
Task open_report_screen(App& app);

// Close the overlays and go to the page printed with `number`; no task when none is.
Task go_to_page(App& app, std::uint32_t number);
// Selects the whole next line of the character (by name, any case) after the
// caret's block, wrapping to its first; no task when the script has none.
Task go_to_next_line_of(App& app, std::string_view character);

}  // namespace qirt::main
