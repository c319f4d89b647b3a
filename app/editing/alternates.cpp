// Alternate wordings of a line, each change one undo step ending in the
// after-edit step.

#include "app/editing/alternates.hpp"

#include "app/editing/after_edit.hpp"
#include "app/editing/jumps.hpp"
#include "app/panels/overlays.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/editor/structure.hpp"

namespace qirt::alternates {
namespace {

// An index outside the script counts as having no alternates, so the callers can pass a block
// number without checking it first.
bool has_alternates(const App& app, std::size_t block) {
  const auto& blocks = app.editor.script.blocks;
  return block < blocks.size() && !blocks[block].alternates.empty();
}

// Texts naming keys in the other platform's notation are shown with Ctrl and Alt.
void toast(App& app, std::string text, ToastKind kind) { main::show_toast(app, ui::shortcut_label(text), kind); }

}  // namespace

// A block or position that doesn't fit leaves the editor as it was, and after_edit then finds
// nothing moved and gives no task.
Task use_alternate(App& app, std::size_t block, std::size_t position) {
  const editing::EditMark before = editing::mark(app);
  // The upper bound is inclusive because the wording in use takes a position as well: with two
  // alternates, positions 0, 1 and 2 are accepted.
  if (has_alternates(app, block) && position <= app.editor.script.blocks[block].alternates.size())
    structure::switch_alternate(app.editor, block, position);
  return editing::after_edit(app, before);
}

std::pair<bool, Task> cycle_caret_alternate(App& app, std::int64_t step) {
  const std::size_t block = app.editor.caret.block;
  if (!has_alternates(app, block)) return {false, Task::none()};
  const editing::EditMark before = editing::mark(app);
  structure::cycle_alternate(app.editor, block, step);
  return {true, editing::after_edit(app, before)};
}

Task keep_alternate(App& app) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const std::size_t block = app.editor.caret.block;
  const auto& blocks = app.editor.script.blocks;
  // A line of nothing but white space counts as unwritten.
  if (block >= blocks.size() || text::trim(blocks[block].text).empty()) {
    toast(app, std::string(t[ui::slot::write_the_line_first_then]), ToastKind::Problem);
    return Task::none();
  }
  const editing::EditMark before = editing::mark(app);
  const std::optional<std::size_t> n = structure::keep_alternate(app.editor, block);
  if (!n) return Task::none();
  // The first call drops the caret at the line's start, the second extends the selection to its
  // end. Both come before after_edit, which therefore sees a range and offers no completions for
  // the line.
  editor::move_caret_to(app.editor, block, 0, false);
  editor::move_caret_to(app.editor, block, app.editor.script.blocks[block].text.size(), true);
  toast(app, i18n::kept_as_alternate(t, urdu, static_cast<std::uint32_t>(*n)), ToastKind::Success);
  return editing::after_edit(app, before);
}

Task delete_alternate(App& app, std::size_t block, std::size_t position) {
  const editing::EditMark before = editing::mark(app);
  if (has_alternates(app, block)) structure::remove_alternate(app.editor, block, position);
  // Asked again after the removal, since the answer may have changed. after_edit wouldn't close
  // this panel, as removing a wording leaves the number of blocks alone.
  if (!has_alternates(app, block)) app.alternates_block.reset();
  return editing::after_edit(app, before);
}

Task open_alternates_panel(App& app, std::optional<std::size_t> block) {
  const std::size_t b = block.value_or(app.editor.caret.block);
  // Other overlays close even when the toast follows, and they close before alternates_block is
  // set for the new panel.
  main::close_overlays(app);
  if (!has_alternates(app, b)) {
    toast(app, std::string(ui::ui_text(app.ui_urdu)[ui::slot::this_line_has_no_alternates]), ToastKind::Problem);
    return Task::none();
  }
  app.alternates_block = b;
  return editing::go_to_block(app, b);
}

}  // namespace qirt::alternates
