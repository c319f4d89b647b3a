#pragma once
// Editing the title page in place: one field at a time has its own caret
// and selection; fields are shown, hidden, styled and filled here. Every
// change goes through the editor's title operations, which bump the
// revision and leave no undo record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/app.hpp"

namespace qirt::title_page {

// The field being edited, when its index is still a field.
const TitleField* edited_field(const App& app);

// Fields on the first typeset page, top to bottom, then left to right.
std::vector<std::size_t> fields_in_display_order(const TypesetScript& layout);

// Closes the overlays and edits the first field shown, or a new "Title".
Task start_editing(App& app);
// Edits field `index` with the caret at `offset` (or at the end); scrolls to
// the title page when it just appeared or is nearly out of view.
Task go_to_field(App& app, std::size_t index, bool use_offset, std::size_t offset);
Task step_field(App& app, bool backward);
// Makes sure a field with `key` exists and is shown, then edits it.
Task show_field(App& app, std::string_view key);
// Kinds 0-6 (Title, Credit, Author, Source, Episode title, Draft date,
// Contact): shown and edited, or hidden (its value kept).
Task go_to_field_kind(App& app, std::uint64_t kind, bool show);

void set_caret(App& app, std::size_t offset, bool extend);
Task click_field(App& app, std::size_t page, float x, float y, std::uint8_t clicks);
// Moves the caret of the edited field under a drag, when the point is over it.
void drag_in_field(App& app, std::size_t page, float x, float y);

void replace_field_range(App& app, std::size_t start, std::size_t end, std::string_view text);
Task type_into_field(App& app, std::string_view text);
// Appends `text` to `out` without control characters; a line feed stays
// only when `keep_line_breaks`, else it becomes a space.
void clean_field_text(std::string_view text, bool keep_line_breaks, std::string& out);
// The only field that keeps line breaks.
bool keeps_line_breaks(std::string_view key);

// A first Author on a page without Author and Credit brings the credit line.
Task set_field_text(App& app, std::uint64_t kind, std::string_view text);
void set_field_style(App& app, std::optional<std::uint8_t> size, std::optional<Align> align);

// Word boundaries over Unicode white space, for Alt moves and double clicks.
std::size_t word_start(std::string_view text, std::size_t offset);
std::size_t word_end(std::string_view text, std::size_t offset);

// Leaves title-page editing; blank fields go, and the layout follows when any went.
void end_editing(App& app);

}  // namespace qirt::title_page
