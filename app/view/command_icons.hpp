#pragma once
// The drawings of the command bar's entries and of the menus' entries,
// the command bar's result labels with the matched letters picked out, and
// the program icon as an image.

#include <string_view>

#include "app/state/command_item.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

namespace icons {
const gui::SvgHandle& note_card();       // a sheet with two lines
const gui::SvgHandle& bookmark();
const gui::SvgHandle& speech_bubble();
const gui::SvgHandle& opposed_arrows();
const gui::SvgHandle& sparkles();
const gui::SvgHandle& kind_lines();      // three text lines with a pointer
const gui::SvgHandle& tray_up();         // an arrow leaving a tray
const gui::SvgHandle& zoom_in();
const gui::SvgHandle& zoom_out();
const gui::SvgHandle& translation();     // a letter A beside a script sign
const gui::SvgHandle& hash();
const gui::SvgHandle& page_lines();      // a folded page with two text lines
const gui::SvgHandle& floppy();
const gui::SvgHandle& undo();
const gui::SvgHandle& redo();
const gui::SvgHandle& italic();
const gui::SvgHandle& underline();
const gui::SvgHandle& bold();
const gui::SvgHandle& keyboard();
const gui::SvgHandle& clock_back();
const gui::SvgHandle& corners();         // four corner brackets
const gui::SvgHandle& pencil_line();
const gui::SvgHandle& tiles();           // four rounded cards: the board
const gui::SvgHandle& bars();            // four upright bars
const gui::SvgHandle& two_sheets();
const gui::SvgHandle& clapperboard();
const gui::SvgHandle& one_line();        // a line between two faint ones
const gui::SvgHandle& sun();
const gui::SvgHandle& moon();
const gui::SvgHandle& sliders();
const gui::SvgHandle& two_columns();
const gui::SvgHandle& calendar();
const gui::SvgHandle& colour_drop();
const gui::SvgHandle& arrow_up();
const gui::SvgHandle& arrow_down();
const gui::SvgHandle& line_plus();        // lines with a plus
}  // namespace icons

// The icon of a command-bar entry, chosen by its command kind (and, for the
// emphasis, appearance and move-scene commands, by its argument).
const gui::SvgHandle& command_icon(const CommandAction& action);

// A result label at 13 px on one line: the letters the query matched in the
// accent text colour, the rest in `colour`; a label with Arabic-script
// letters, or one the query does not match, plain.
gui::Element highlighted_text(std::string_view label, std::string_view query, gui::Color colour);

// The program icon, 216 px square, drawn on first use and kept for the run
// (an empty image when it cannot be drawn).
gui::Image cached_handle();

}  // namespace qirt::view
