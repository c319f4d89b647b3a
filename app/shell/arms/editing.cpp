// Undo and redo, block kinds, emphasis, completions, pasted text, the break
// line and the "This script" settings.

#include "app/editing/after_edit.hpp"
#include "app/editing/title_page.hpp"
#include "app/editing/typing.hpp"
#include "app/files/serial_edits.hpp"
#include "app/panels/overlays.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/common_steps.hpp"
#include "app/state/document.hpp"
#include "app/state/messages/editing.hpp"
#include "qirt/editor/structure.hpp"

namespace qirt::arms {

namespace {

// A box over the pages, or the find field, keeps Undo and Redo for its own text.
bool history_blocked(const App& app) {
  return main::is_overlay_open(app) || (app.find_mode != 2 && app.find_focused);
}

// A "This script" setting: the script counts as changed (no undo record is
// made) and every page is typeset again.
template <class T>
Task change_setting(App& app, T ScriptSettings::*field, T value) {
  ++app.editor.revision;
  app.editor.script.settings.*field = value;
  main::retypeset(app);
  return Task::none();
}
// A choice by its number; one past the setting's last choice changes nothing.
template <class E>
Task change_setting(App& app, E ScriptSettings::*field, std::uint8_t value, E last) {
  if (value > static_cast<std::uint8_t>(last)) return Task::none();
  return change_setting(app, field, static_cast<E>(value));
}

// The break line reads Urdu in an Urdu script, or where the caret's line is Urdu.
Task insert_break(App& app) {
  const Script& script = app.editor.script;
  const std::size_t b = app.editor.caret.block;
  const bool urdu = script.settings.language == Language::Urdu ||
                    (b < script.blocks.size() && script.blocks[b].is_rtl(script.settings.language));
  return main::edit_bracket(app, [text = urdu ? "وقفہ" : "BREAK"](Editor& e) { qirt::structure::insert_break(e, text); });
}

// While a title-page field is edited the script's caret and selection are
// not shown: kinds and emphasis have nothing the writer could see to act on.
bool script_selection_hidden(const App& app) { return title_page::edited_field(app) != nullptr; }

}  // namespace

Task editing(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Editing;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::Undo:
    case MessageTag::Redo: {
      if (history_blocked(app)) return Task::none();
      const bool undo = group_tag<MessageTag>(message) == MessageTag::Undo;
      const std::uint64_t tag = undo ? editor::undo_tag(app.editor) : editor::redo_tag(app.editor);
      const auto& records = undo ? app.editor.history.undo : app.editor.history.redo;
      const bool reshapes = !records.empty() && editing::reshapes_blocks(records.back());
      bool done = false;
      Task task = main::edit_bracket(app, [&](Editor& e) { done = undo ? editor::undo(e) : editor::redo(e); });
      // A step back over a move of scenes leaves the count of blocks alone.
      if (done && reshapes) editing::close_block_panels(app);
      // A serial-wide edit's undo also swaps the other episodes back.
      if (done) serial::finish_serial_edit(app, tag);
      return task;
    }
    case MessageTag::SetBlockKind:
      app.element_menu_open = false;
      if (script_selection_hidden(app)) return Task::none();
      if (const auto* m = message.get<msg::SetBlockKind>(); m && m->kind < block_kind_count)
        return main::edit_bracket(app, [kind = all_block_kinds[m->kind]](Editor& e) { editor::set_kind(e, kind); });
      return Task::none();
    case MessageTag::ToggleEmphasis:
      if (script_selection_hidden(app)) return Task::none();
      if (const auto* m = message.get<msg::ToggleEmphasis>())
        return main::edit_bracket(app, [style = Emphasis{m->bold != 0, m->italic != 0, m->underline != 0}](Editor& e) {
          editor::toggle_emphasis(e, style);
        });
      return Task::none();
    case MessageTag::ToggleElementMenu:
      app.settings_open = false;
      app.command_query.reset();
      app.element_menu_open = !app.element_menu_open && !script_selection_hidden(app);
      return Task::none();
    case MessageTag::AcceptCompletion:
      if (const auto* m = message.get<msg::AcceptCompletion>()) return editing::accept_completion(app, m->suggestion);
      return Task::none();
    case MessageTag::PasteText:
      if (const auto* m = message.get<msg::PasteText>()) return editing::paste_text(app, m->text);
      return Task::none();
    case MessageTag::InsertBreak:
      return insert_break(app);
    case MessageTag::SetPaper:
      if (const auto* m = message.get<msg::SetPaper>()) return change_setting(app, &ScriptSettings::paper, m->paper, Paper::A4);
      return Task::none();
    case MessageTag::SetNumerals:
      if (const auto* m = message.get<msg::SetNumerals>())
        return change_setting(app, &ScriptSettings::numerals, m->numerals, Numerals::Urdu);
      return Task::none();
    case MessageTag::SetUrduFace:
      if (const auto* m = message.get<msg::SetUrduFace>())
        return change_setting(app, &ScriptSettings::urdu_face, m->face, UrduFace::NotoNastaliq);
      return Task::none();
    case MessageTag::SetScriptFormat:
      if (const auto* m = message.get<msg::SetScriptFormat>())
        return change_setting(app, &ScriptSettings::urdu_format, m->format, Format::Drama);
      return Task::none();
    case MessageTag::SetUrduSpacing:
      if (const auto* m = message.get<msg::SetUrduSpacing>())
        return change_setting(app, &ScriptSettings::urdu_spacing, m->spacing, Spacing::Looser);
      return Task::none();
    case MessageTag::SetScriptLanguage:
      if (const auto* m = message.get<msg::SetScriptLanguage>())
        return change_setting(app, &ScriptSettings::language, m->language, Language::Bilingual);
      return Task::none();
    case MessageTag::SetSceneNumbers:
      if (const auto* m = message.get<msg::SetSceneNumbers>()) return change_setting(app, &ScriptSettings::scene_numbers, m->on);
      return Task::none();
    case MessageTag::SetEpisodeHeader:
      if (const auto* m = message.get<msg::SetEpisodeHeader>())
        return change_setting(app, &ScriptSettings::episode_header, m->on);
      return Task::none();
    case MessageTag::SetScenePerPage:
      if (const auto* m = message.get<msg::SetScenePerPage>())
        return change_setting(app, &ScriptSettings::scene_per_page, m->on);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
