/*
 * Brings committed text and clipboard text to the caret, either in the title field being edited or
 * in the script. Script edits follow one pattern: take a mark, change the editor, then hand the
 * mark to after_edit, whose task is returned. A paste takes two passes, as clipboard_command only
 * asks for the clipboard and paste_text runs later with the answer.
 */
#include "app/editing/typing.hpp"

#include "app/editing/after_edit.hpp"
#include "app/editing/title_page.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/task_mappers.hpp"
#include "qirt/core/text.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/formats/inpage.hpp"

namespace qirt::editing {

namespace {

// Knows just these four characters as blank, so a no-break space counts as text; an empty string
// is blank.
bool blank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

}  // namespace

bool keyboard_taken(const App& app) {
  // A screen in place of the pages: nothing typed reaches the script under it.
  if (app.home || app.report_open || app.comparison || app.comparison_open || app.board_scope != 2) return true;
  return app.command_query || app.versions_panel || app.keywords_open || app.scene_note_block ||
         app.profile_character || app.comment_composer || app.rename_box || app.export_open || app.ai_settings_open ||
         app.shortcuts_open || app.guide_open || app.starting_points_open || (app.find_mode != 2 && app.find_focused);
}

// The order matters: an open box blocks the text altogether, then an edited title field takes it
// before the script can.
Task insert_text(App& app, std::string_view text) {
  if (keyboard_taken(app)) return Task::none();
  if (title_page::edited_field(app)) return title_page::type_into_field(app, text);
  const std::string clean = text::strip_control_chars(text);
  if (clean.empty()) return Task::none();
  const EditMark before = mark(app);
  editor::type_text(app.editor, clean);
  return after_edit(app, before);
}

Task clipboard_command(App& app, std::uint8_t command) {
  if (command == 1) return gui::clipboard::write<Message>(editor::selected_text(app.editor));
  if (command == 0) {
    const EditMark before = mark(app);
    std::string cut = editor::cut_selection(app.editor);
    Task scroll = after_edit(app, before);
    // The cut text and the follow-up of the edit travel together, so neither task is lost.
    return batch({gui::clipboard::write<Message>(std::move(cut)), std::move(scroll)});
  }
  return gui::clipboard::read().map(editing::paste_message);
}

namespace {

// Tabs become spaces, line breaks are kept or become spaces, every other
// control character goes.
std::string without_control_chars(std::string_view s, bool keep_line_breaks) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t from = at;
    const char32_t c = text::decode(s, at);
    // Each break is replaced by itself, so "a\r\nb" on one line becomes "a", two spaces and "b".
    if (c == '\n' || c == '\r') out += keep_line_breaks ? static_cast<char>(c) : ' ';
    else if (c == '\t') out += ' ';
    else if (!text::is_control_char(c)) out.append(s.substr(from, at - from));
  }
  return out;
}

}  // namespace

std::string clean_pasted_text(std::string_view s) { return without_control_chars(s, true); }

std::string one_line_text(std::string_view s) { return without_control_chars(s, false); }

// Text that inpage recognises is pasted in its converted form, otherwise as it came. With no
// clipboard text a title field gets an empty string, which type_into_field ignores.
Task paste_text(App& app, const std::optional<std::string>& text) {
  if (title_page::edited_field(app)) {
    const std::optional<std::string> urdu = text ? inpage::parse_pasted(*text) : std::nullopt;
    return title_page::type_into_field(app, urdu ? *urdu : text.value_or(std::string()));
  }
  const EditMark before = mark(app);
  if (text) {
    const std::optional<std::string> urdu = inpage::parse_pasted(*text);
    editor::insert_lines(app.editor, clean_pasted_text(urdu ? *urdu : *text));
  }
  return after_edit(app, before);
}

// Scene headings are dropped even when they have text; the other blocks keep their order.
std::vector<Block> blocks_from_fountain(std::string_view text) {
  std::vector<Block> kept;
  for (Block& b : fountain::parse(text).blocks)
    if (b.kind != BlockKind::SceneHeading && !blank(b.text)) kept.push_back(std::move(b));
  return kept;
}

}  // namespace qirt::editing
