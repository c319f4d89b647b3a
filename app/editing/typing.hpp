#pragma once
// Text that reaches the script besides the key handler's own typing: text
// committed on the pages, the clipboard, and Fountain text made into blocks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/app.hpp"

namespace qirt::editing {

// True while a box or panel with a text field takes typed text, and the input
// method's composition, away from the script.
bool keyboard_taken(const App& app);

// Committed or typed text at the caret, control characters removed.
Task insert_text(App& app, std::string_view text);
// 0 cut, 1 copy, anything else paste (a clipboard read coming back as PasteText).
Task clipboard_command(App& app, std::uint8_t command);
// The clipboard's text at the caret; its lines after the first become blocks.
Task paste_text(App& app, const std::optional<std::string>& text);

// Pasted text made safe for block text: line breaks kept, a tab becoming a
// space, every other control character dropped.
std::string clean_pasted_text(std::string_view text);
// The value of a one-line field (find, replace, rename, keyword, command
// query) free of control characters: tabs and line breaks become spaces.
std::string one_line_text(std::string_view text);

// The blocks of a Fountain text, without scene headings and blank blocks.
std::vector<Block> blocks_from_fountain(std::string_view text);

}  // namespace qirt::editing
