/*
 * Keeps one title-page field in edit, held as a field index with anchor and caret byte offsets
 * into its value. Clicks, field steps and show requests reach go_to_field, which sets that state,
 * lays the document out again and scrolls. Typing goes through type_into_field to
 * replace_field_range, which writes the new value, moves the caret and lays out again. The index
 * can go stale when fields change, so the functions ask edited_field before they use the state.
 * Offsets are brought to character boundaries before the text is cut at them.
 */
#include "app/editing/title_page.hpp"

#include <algorithm>

#include "app/editing/after_edit.hpp"
#include "app/panels/overlays.hpp"
#include "app/state/document.hpp"
#include "app/state/geometry.hpp"
#include "app/state/raster_cache.hpp"
#include "app/view/collectors.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/title.hpp"
#include "qirt/gui/event.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::title_page {

namespace {

std::vector<TitleField>& fields_of(App& app) { return app.editor.script.title.fields; }

// Compares without regard to ASCII case; if two fields share a key, the first one wins.
std::optional<std::size_t> index_of_key(const App& app, std::string_view key) {
  const auto& fields = app.editor.script.title.fields;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (text::ascii_iequal(fields[i].key, key)) return i;
  return std::nullopt;
}

// The edited field's selection, clamped and on character boundaries.
struct Range {
  std::size_t anchor = 0, caret = 0;
  std::size_t start() const { return std::min(anchor, caret); }
  std::size_t end() const { return std::max(anchor, caret); }
};
// Gives 0 to 0 when no field is edited.
Range clamped_range(const App& app) {
  const TitleField* f = edited_field(app);
  if (!f) return {};
  return {text::floor_boundary(f->value, app.title_editing->anchor),
          text::floor_boundary(f->value, app.title_editing->caret)};
}

// A title page is recognised by its missing page number; an empty layout has none.
bool first_page_is_title_page(const App& app) {
  return !app.layout.pages.empty() && !app.layout.pages.front().numbered;
}

}  // namespace

// The result points into the script's own list of fields. Ask again after a call that may add,
// remove or move fields, as the old pointer may no longer hold.
const TitleField* edited_field(const App& app) {
  if (!app.title_editing) return nullptr;
  const auto& fields = app.editor.script.title.fields;
  return app.title_editing->field < fields.size() ? &fields[app.title_editing->field] : nullptr;
}

std::vector<std::size_t> fields_in_display_order(const TypesetScript& layout) {
  if (layout.pages.empty()) return {};
  std::vector<FieldPlace> places = collect_laid_out_fields(layout.pages.front().items);
  // A stable sort, so fields that compare equal keep the order in which they were collected.
  std::stable_sort(places.begin(), places.end(), reads_before);
  std::vector<std::size_t> out;
  out.reserve(places.size());
  for (const FieldPlace& p : places) out.push_back(p.field);
  return out;
}

Task start_editing(App& app) {
  main::close_overlays(app);
  const std::vector<std::size_t> order = fields_in_display_order(app.layout);
  if (!order.empty()) return go_to_field(app, order.front(), false, 0);
  return show_field(app, "Title");
}

Task go_to_field(App& app, std::size_t index, bool use_offset, std::size_t offset) {
  const auto& fields = fields_of(app);
  if (index >= fields.size()) return Task::none();
  // Read before the new layout below, which may itself bring the title page into being.
  const bool had_title_page = first_page_is_title_page(app);
  const std::string& value = fields[index].value;
  const std::size_t at = text::floor_boundary(value, use_offset ? offset : value.size());
  app.title_editing = TitleEditing{index, at, at};
  app.caret_shown = true;
  main::relayout_document(app);
  // The title page may just have appeared at the top, or be nearly scrolled away.
  const float title_page_bottom =
      main::effective_zoom(app) * main::pixels_per_point * app.layout.page_height + main::page_gap - 120.0f;
  // The limit lies 120 pixels above the end of the title page and its gap. With a page 1000 pixels
  // high on screen and a gap of 20 it is 900, so a scroll position of 901 goes back to the top.
  const bool to_top = !had_title_page || app.scroll_y > title_page_bottom;
  if (to_top) app.scroll_y = 0;
  // A field low on the title page (Contact, Draft) may still be out of view.
  const auto caret = locate::title_field_caret_rect(app.layout, index, at);
  // Runs after scroll_y may have been set to 0, so visibility is judged from the new position. A
  // scroll it asks for replaces the one to the top; with neither needed, the empty task is
  // returned.
  Task shown = caret ? editing::keep_visible(app, *caret) : Task::none();
  if (!shown.is_none() || !to_top) return shown;
  main::render_visible_pages(app);
  return main::scroll_pages_to(0);
}

// Steps through the fields as laid out, not as stored, and stops at both ends without wrapping. A
// field that is not on the first page has no place in that order, so nothing happens. The caret
// lands at the end of the new field.
Task step_field(App& app, bool backward) {
  if (!edited_field(app)) return Task::none();
  const std::vector<std::size_t> order = fields_in_display_order(app.layout);
  const auto it = std::find(order.begin(), order.end(), app.title_editing->field);
  if (it == order.end()) return Task::none();
  if (backward) return it == order.begin() ? Task::none() : go_to_field(app, *(it - 1), false, 0);
  return it + 1 == order.end() ? Task::none() : go_to_field(app, *(it + 1), false, 0);
}

Task show_field(App& app, std::string_view key) {
  const TitleField* existing = app.editor.script.title.field(key);
  // Copied so that an existing field gets its own text back and a new one starts empty. The index
  // is looked up only after both title operations, when the field is in place.
  const std::string value = existing ? existing->value : std::string();
  title::put_title_field(app.editor, key, value);
  title::set_title_field_hidden(app.editor, key, false);
  const auto index = index_of_key(app, key);
  return index ? go_to_field(app, *index, false, 0) : Task::none();
}

Task go_to_field_kind(App& app, std::uint64_t kind, bool show) {
  if (kind >= title::STANDARD_KEYS.size()) return Task::none();
  const std::string_view key = title::STANDARD_KEYS[kind];
  if (show) {
    Task task = show_field(app, key);
    app.title_field_style_open = true;
    return task;
  }
  // Hiding the field being edited ends the edit and closes its style panel first; hiding another
  // field leaves the edit alone.
  if (const TitleField* f = edited_field(app); f && text::ascii_iequal(f->key, key)) {
    app.title_editing.reset();
    app.title_field_style_open = false;
  }
  title::set_title_field_hidden(app.editor, key, true);
  main::relayout_document(app);
  return Task::none();
}

// Without extend the anchor joins the caret and the selection collapses. With extend the anchor
// stays, only brought back to a character boundary of the current value. It does not lay out
// again, as the text is unchanged.
void set_caret(App& app, std::size_t offset, bool extend) {
  const TitleField* f = edited_field(app);
  if (!f) return;
  const std::size_t at = text::floor_boundary(f->value, offset);
  app.title_editing->caret = at;
  if (!extend) app.title_editing->anchor = at;
  else app.title_editing->anchor = text::floor_boundary(f->value, app.title_editing->anchor);
  app.caret_shown = true;
}

// Shift extends the selection only on a single click in the field already edited; in another field
// the click starts a new edit. The field is fetched again after go_to_field, which may have
// changed what is edited, and the click count then decides the selection.
Task click_field(App& app, std::size_t page, float x, float y, std::uint8_t clicks) {
  const auto hit = locate::hit_test_title_field(app.layout, page, x, y);
  if (!hit) return Task::none();
  const bool same = edited_field(app) && app.title_editing->field == hit->block;
  if (same && clicks == 1 && gui::Modifiers::from_bits(app.modifiers).shift) {
    set_caret(app, hit->offset, true);
    return Task::none();
  }
  Task task = Task::none();
  if (same) set_caret(app, hit->offset, false);
  else task = go_to_field(app, hit->block, true, hit->offset);
  const TitleField* f = edited_field(app);
  if (!f) return task;
  const std::string_view value = f->value;
  const std::size_t p = text::floor_boundary(value, hit->offset);
  TitleEditing& e = *app.title_editing;
  if (clicks == 2) {
    // The word the click lies in: from its end back to its start, so a
    // click at a word's first letter takes that word, not the one before.
    e.caret = word_end(value, p);
    // In "ab cd" a click at 3 finds the end 5 and from there the start 3. A click at 2, before the
    // space, also selects "cd", because word_end skips white space first.
    e.anchor = word_start(value, e.caret);
  } else if (clicks == 3) {
    e.anchor = 0;
    e.caret = value.size();
  } else {
    e.anchor = e.caret = p;
  }
  app.caret_shown = true;
  return task;
}

void drag_in_field(App& app, std::size_t page, float x, float y) {
  const auto hit = locate::hit_test_title_field(app.layout, page, x, y);
  // A drag that strays over another field or off the fields leaves the selection as it was.
  if (!hit || !edited_field(app) || app.title_editing->field != hit->block) return;
  set_caret(app, hit->offset, true);
}

// The two ends may come in either order. Replacing 4 to 1 in "abcdef" with "X" gives "aXef" and
// puts the caret at 2, just after the new text. The new value is put together in full before it is
// stored, because the old one is read from the field itself.
void replace_field_range(App& app, std::size_t start, std::size_t end, std::string_view text) {
  const TitleField* f = edited_field(app);
  if (!f) return;
  const std::string& value = f->value;
  const std::size_t s = text::floor_boundary(value, std::min(start, end));
  const std::size_t e = text::floor_boundary(value, std::max(start, end));
  std::string next = value.substr(0, s);
  next.append(text);
  next.append(value, e);
  title::set_title_field_value(app.editor, app.title_editing->field, next);
  app.title_editing->anchor = app.title_editing->caret = s + text.size();
  app.caret_shown = true;
  main::relayout_document(app);
}

bool keeps_line_breaks(std::string_view key) { return text::ascii_iequal(key, "contact"); }

// Decoding moves the position past one character, and the original bytes in between are copied, so
// multi-byte characters come through unchanged.
void clean_field_text(std::string_view text, bool keep_line_breaks, std::string& out) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const char32_t c = text::decode(text, at);
    if (c == '\n') out += keep_line_breaks ? '\n' : ' ';
    else if (!text::is_control_char(c)) out.append(text.substr(from, at - from));
  }
}

Task type_into_field(App& app, std::string_view text) {
  const TitleField* f = edited_field(app);
  if (!f) return Task::none();
  std::string clean;
  clean_field_text(text, keeps_line_breaks(f->key), clean);
  // Input with nothing left after cleaning must stop here, or it would delete the selection.
  if (clean.empty()) return Task::none();
  const Range r = clamped_range(app);
  replace_field_range(app, r.start(), r.end(), clean);
  return Task::none();
}

Task set_field_text(App& app, std::uint64_t kind, std::string_view text) {
  if (kind >= title::STANDARD_KEYS.size()) return Task::none();
  const std::string_view key = title::STANDARD_KEYS[kind];
  std::string clean;
  clean_field_text(text, keeps_line_breaks(key), clean);
  const TitlePage& page = app.editor.script.title;
  // Decided before the author is stored, since afterwards the page would have one and the test
  // would fail. A blank author brings no credit line.
  const bool credit = kind == 2 && !page.field("Author") && !page.field("Credit") && !text::trim(clean).empty();
  const TitleField* edited = edited_field(app);
  // The key is copied because setting fields can shift positions and leave both the index and the
  // pointer out of date.
  const std::optional<std::string> edited_key = edited ? std::optional<std::string>(edited->key) : std::nullopt;
  title::set_title_field(app.editor, key, clean);
  if (credit)
    title::set_title_field(app.editor, "Credit",
                           lang::base_direction(clean) == BaseDirection::RightToLeft ? "تحریر" : "Written by");
  if (edited_key) {
    // Editing follows its field, wherever the change moved it.
    if (const auto index = index_of_key(app, *edited_key)) {
      app.title_editing->field = *index;
      const std::string& value = fields_of(app)[*index].value;
      // The edited field may be the one just changed, so offsets from the old text are fitted to
      // the new value.
      app.title_editing->anchor = text::floor_boundary(value, app.title_editing->anchor);
      app.title_editing->caret = text::floor_boundary(value, app.title_editing->caret);
    } else {
      app.title_editing.reset();
    }
  }
  main::relayout_document(app);
  return Task::none();
}

void set_field_style(App& app, std::optional<std::uint8_t> size, std::optional<Align> align) {
  if (!edited_field(app)) return;
  title::set_title_field_style(app.editor, app.title_editing->field, size, align);
  main::relayout_document(app);
}

// Goes back over white space, then over the word before it: in "ab cd " from 6 it passes the space
// to 5 and stops at 3. The position moves only once the character just decoded is known to belong
// to the run.
std::size_t word_start(std::string_view text, std::size_t offset) {
  std::size_t at = text::floor_boundary(text, offset);
  while (at > 0) {
    std::size_t before = at;
    if (!text::is_white_space(text::decode_before(text, before))) break;
    at = before;
  }
  while (at > 0) {
    std::size_t before = at;
    if (text::is_white_space(text::decode_before(text, before))) break;
    at = before;
  }
  return at;
}

// The mirror of word_start: skips white space first, then the word, so in "ab cd" 0 gives 2 and 2
// gives 5.
std::size_t word_end(std::string_view text, std::size_t offset) {
  std::size_t at = text::floor_boundary(text, offset);
  while (at < text.size()) {
    std::size_t next = at;
    if (!text::is_white_space(text::decode(text, next))) break;
    at = next;
  }
  while (at < text.size()) {
    std::size_t next = at;
    if (text::is_white_space(text::decode(text, next))) break;
    at = next;
  }
  return at;
}

void end_editing(App& app) {
  if (!app.title_editing) return;
  // Cleared before blank fields are removed, so no edit index is left over a list whose positions
  // have shifted.
  app.title_editing.reset();
  if (title::remove_blank_title_fields(app.editor)) main::relayout_document(app);
}

}  // namespace qirt::title_page
