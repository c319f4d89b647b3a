// The title-field stage of the key handler: while a title-page field is
// edited, its keys move the field's own caret, step between fields and
// type into the field; the global shortcuts pass on.

#include "app/editing/key_stages.hpp"
#include "app/editing/title_page.hpp"
#include "app/state/task_mappers.hpp"
#include "qirt/core/keyboard.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"

namespace qirt::editing::stage {

namespace {

using gui::NamedKey;

// The boxes that keep the keyboard although a field is being edited.
bool keys_go_elsewhere(const App& app) {
  // The find box counts only while it has the focus and its mode is not 2; the others take the
  // keys just by being open.
  return (app.find_mode != 2 && app.find_focused) || app.keywords_open || app.command_query || app.versions_panel ||
         app.scene_note_block || app.rename_box || app.export_open || app.guide_open || app.shortcuts_open ||
         app.starting_points_open;
}

// A snapshot of the edited field for one key press. The value is a view into the script's own
// text, so take what is needed from it before an edit replaces that text.
struct Field {
  std::string_view value;
  std::size_t anchor = 0, caret = 0;
  std::size_t start() const { return std::min(anchor, caret); }
  std::size_t end() const { return std::max(anchor, caret); }
  bool selected() const { return anchor != caret; }
};

// Needs a field being edited, since the pointer is used unchecked; title_field tests this before
// it calls any handler that comes here.
Field field_of(const App& app) {
  const std::string_view value = title_page::edited_field(app)->value;
  return {value, text::floor_boundary(value, app.title_editing->anchor),
          text::floor_boundary(value, app.title_editing->caret)};
}

// An empty range, such as Backspace at offset 0, is dropped here, which spares a title edit and a
// new layout.
void delete_range(App& app, std::size_t from, std::size_t to) {
  if (from != to) title_page::replace_field_range(app, from, to, "");
}

// One character or one word towards the end (forward) or the start.
std::size_t step_from(const Field& f, bool forward, bool by_word) {
  if (forward) return by_word ? title_page::word_end(f.value, f.caret) : text::next_char(f.value, f.caret);
  if (f.caret == 0) return 0;
  return by_word ? title_page::word_start(f.value, f.caret) : text::prev_char(f.value, f.caret);
}

Task sideways(App& app, const KeyInput& k, bool right) {
  const Field f = field_of(app);
  const auto& m = k.modifiers;
  // Forward is towards the end of the text, whichever side that is on screen.
  const bool forward = right != (lang::base_direction(f.value) == BaseDirection::RightToLeft);
  // Left in a right-to-left value gives forward = (false != true), so it moves towards the end.
  // Control wins over the other modifiers and jumps to an end of the text. A plain arrow with a
  // selection only collapses it: with 2 to 5 selected, forward lands on 5 and backward on 2,
  // without a further step.
  if (m.control) title_page::set_caret(app, forward ? f.value.size() : 0, m.shift);
  else if (m.shift) title_page::set_caret(app, step_from(f, forward, m.alt), true);
  else if (f.selected()) title_page::set_caret(app, forward ? f.end() : f.start(), false);
  else title_page::set_caret(app, step_from(f, forward, m.alt), false);
  return Task::none();
}

// A selection is deleted whole, whatever the modifiers. Otherwise one side of the caret goes: a
// character, a word with Alt, or everything back to the start for Backspace with Control.
Task erase(App& app, const KeyInput& k, bool backward) {
  const Field f = field_of(app);
  if (f.selected()) delete_range(app, f.start(), f.end());
  else if (backward) delete_range(app, k.modifiers.control ? 0 : step_from(f, false, k.modifiers.alt), f.caret);
  else delete_range(app, f.caret, step_from(f, true, k.modifiers.alt));
  return Task::none();
}

// An empty result means the key was not handled and lets title_field try it as a shortcut or as
// text. A returned task, even an empty one, ends the handling.
Taken named(App& app, const KeyInput& k, NamedKey key) {
  const bool shift = k.modifiers.shift;
  switch (key) {
    case NamedKey::Enter:
      if (!shift && title_page::keeps_line_breaks(title_page::edited_field(app)->key))
        return title_page::type_into_field(app, "\n");
      return title_page::step_field(app, shift);
    case NamedKey::Tab: return title_page::step_field(app, shift);
    case NamedKey::ArrowDown: return title_page::step_field(app, false);
    case NamedKey::ArrowUp: return title_page::step_field(app, true);
    case NamedKey::ArrowLeft: return sideways(app, k, false);
    case NamedKey::ArrowRight: return sideways(app, k, true);
    case NamedKey::Home:
    case NamedKey::End:
      title_page::set_caret(app, key == NamedKey::End ? field_of(app).value.size() : 0, shift);
      return Task::none();
    case NamedKey::Backspace: return erase(app, k, true);
    case NamedKey::Delete: return erase(app, k, false);
    case NamedKey::Escape: return Message(MessageTag::CloseOverlays);
    default: return std::nullopt;
  }
}

// The listed characters give an empty result and so pass on to the global shortcuts. Any other
// Control combination counts as taken even when it does nothing, which keeps it from acting on the
// script behind the field.
Taken with_ctrl(App& app, const KeyInput& k) {
  const auto c = key_char(k.key);
  if (c && std::string_view("sonkpefh=+-0,\\/qwm").find(*c) != std::string_view::npos) return std::nullopt;
  const Field f = field_of(app);
  // A copy rather than a view, because the cut below changes the field before this text goes to
  // the clipboard.
  const std::string selected(f.value.substr(f.start(), f.end() - f.start()));
  if (c == 'a') {
    // The anchor is set first, since an extending set_caret keeps it and moves only the caret.
    app.title_editing->anchor = 0;
    title_page::set_caret(app, f.value.size(), true);
  } else if (c == 'c' && !selected.empty()) {
    return gui::clipboard::write<Message>(selected);
  } else if (c == 'x' && !selected.empty()) {
    delete_range(app, f.start(), f.end());
    return gui::clipboard::write<Message>(selected);
  } else if (c == 'v') {
    return gui::clipboard::read().map(editing::paste_message);
  }
  return Task::none();  // Ctrl+Z, Ctrl+B and the rest do nothing here
}

}  // namespace

// Named keys come before the Control test so that Control with an arrow or Backspace reaches its
// own handling. What is left without Control is typed, converted through the chosen Urdu layout
// when Urdu keys are on. A key without printable text passes on.
Taken title_field(App& app, const KeyInput& k) {
  if (!title_page::edited_field(app) || keys_go_elsewhere(app)) return std::nullopt;
  if (const auto* key = std::get_if<NamedKey>(&k.key.value))
    if (Taken taken = named(app, k, *key)) return taken;
  if (k.modifiers.control) return with_ctrl(app, k);
  const auto text = printable_key_text(k.text);
  if (!text || text->empty()) return std::nullopt;
  const UrduKeyboard layout = app.urdu_layout == 1 ? UrduKeyboard::InPage : UrduKeyboard::Crulp;
  return title_page::type_into_field(app, app.urdu_keys ? lang::phonetic_to_urdu(layout, *text) : *text);
}

}  // namespace qirt::editing::stage
