#pragma once
// Comments on the script's lines: the composer of the comments panel (a new
// comment on a block, or the text of one being edited) and the handlers that
// add, change, resolve, delete and go to comments. Every change of a block's
// comments is one undo step; none of them lays the pages out again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/state/app.hpp"

namespace qirt::comments {

Task comment_on_caret_line(App& app);
// A new comment on `block` quoting `quote`; without a block, the caret's block and no quote.
Task open_composer(App& app, std::optional<std::size_t> block, std::string quote);
Task edit_comment(App& app, std::size_t block, std::size_t comment);
void edit_composer_text(App& app, const gui::EditorAction& action);
Task submit_comment(App& app);
void set_comment_text(App& app, std::size_t block, std::size_t comment, std::string text);
void set_resolved(App& app, std::size_t block, std::size_t comment, bool resolved);
void delete_comment(App& app, std::size_t block, std::size_t comment);
Task go_to_comment(App& app, std::size_t block);
// At most 80 characters, cut back to the last space, then "…".
std::string shorten_quote(std::string_view text);

// Today's local date ("2024-03-05"), which new comments carry.
std::string local_day(const App& app);

// Empties a text area's content: select all, then delete.
void clear_area(gui::TextEditorContent& content);

}  // namespace qirt::comments
