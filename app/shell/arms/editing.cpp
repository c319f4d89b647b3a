// Undo and redo, block kinds, emphasis, completions and pasted text.

#include "app/editing/after_edit.hpp"
#include "app/editing/typing.hpp"
#include "app/files/serial_edits.hpp"
#include "app/panels/overlays.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/common_steps.hpp"
#include "app/state/messages/editing.hpp"

namespace qirt::arms {

namespace {

// A box over the pages, or the find field, keeps Undo and Redo for its own text.
bool history_blocked(const App& app) {
  return main::is_overlay_open(app) || (app.find_mode != 2 && app.find_focused);
}

}  // namespace

Task editing(App& app, Message& message) {
  switch (message.tag()) {
    case MessageTag::Undo:
    case MessageTag::Redo: {
      if (history_blocked(app)) return Task::none();
      const bool undo = message.tag() == MessageTag::Undo;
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
      if (const auto* m = message.get<msg::SetBlockKind>(); m && m->kind < block_kind_count)
        return main::edit_bracket(app, [kind = all_block_kinds[m->kind]](Editor& e) { editor::set_kind(e, kind); });
      return Task::none();
    case MessageTag::ToggleEmphasis:
      if (const auto* m = message.get<msg::ToggleEmphasis>())
        return main::edit_bracket(app, [style = Emphasis{m->bold != 0, m->italic != 0, m->underline != 0}](Editor& e) {
          editor::toggle_emphasis(e, style);
        });
      return Task::none();
    case MessageTag::ToggleElementMenu:
      app.settings_open = false;
      app.command_query.reset();
      app.element_menu_open = !app.element_menu_open;
      return Task::none();
    case MessageTag::AcceptCompletion:
      if (const auto* m = message.get<msg::AcceptCompletion>()) return editing::accept_completion(app, m->suggestion);
      return Task::none();
    case MessageTag::PasteText:
      if (const auto* m = message.get<msg::PasteText>()) return editing::paste_text(app, m->text);
      return Task::none();
    default:
      return Task::none();
  }
}

}  // namespace qirt::arms
