// Scene structure, bookmarks, story days, revision marking and locks: the
// editor's structural commands, each wrapped in the after-edit step or a
// relayout, with a toast where the command has one.

#include "app/editing/after_edit.hpp"
#include "app/editing/command_actions.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/update.hpp"
#include "app/state/document.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/structure.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/editor/structure.hpp"
#include "qirt/layout/page_labels.hpp"

namespace qirt::arms {
namespace {

namespace s = ui::slot;

void toast(App& app, std::size_t slot, ToastKind kind) {
  main::show_toast(app, std::string(ui::ui_text(app.ui_urdu)[slot]), kind);
}

// A refused toggle shows a Problem toast, but control still runs through after_edit with the mark
// taken before the attempt, so both outcomes leave by the same path.
Task toggle_dual_dialogue(App& app) {
  const editing::EditMark before = editing::mark(app);
  if (!qirt::structure::toggle_dual_dialogue(app.editor)) toast(app, s::put_the_caret_in_a, ToastKind::Problem);
  return editing::after_edit(app, before);
}

// Turns the toggle into a SetBookmark message that carries the opposite of the heading's present
// flag, and sends it through main::update, so the flag is written in one place only. With no
// heading found, nothing happens and no toast appears.
Task toggle_bookmark(App& app) {
  const auto heading = notes::scene_heading_at_or_before_caret(app.editor);
  if (!heading) return Task::none();
  return main::update(app, msg::SetBookmark{*heading, !app.editor.script.blocks[*heading].bookmark});
}

// Gives scene ordinals, counted from 0 over the headings, not block indices. The list comes out
// ascending, which the searches in go_to_bookmark depend on. With three scenes, the first and
// third bookmarked, the result is {0, 2}.
std::vector<std::size_t> bookmarked_scenes(const Script& script) {
  std::vector<std::size_t> out;
  std::size_t ordinal = 0;
  for (const Block& b : script.blocks) {
    if (b.kind != BlockKind::SceneHeading) continue;
    if (b.bookmark) out.push_back(ordinal);
    ++ordinal;
  }
  return out;
}

// Goes to the nearest bookmarked scene before or after the caret's scene and wraps at the ends.
// With bookmarks {1, 4, 7} and the caret in scene 4, direction 1 goes to 7 and direction 0 or less
// to 1; from scene 7, direction 1 wraps round to 1.
Task go_to_bookmark(App& app, std::int32_t direction) {
  const std::vector<std::size_t> marked = bookmarked_scenes(app.editor.script);
  if (marked.empty()) {
    toast(app, s::no_scene_is_bookmarked, ToastKind::Problem);
    return Task::none();
  }
  const std::optional<std::size_t> c = board::scene_index_at_caret(app.editor);
  // The wrap-around target, kept when the search below finds nothing further on or when the caret
  // has no scene index.
  std::size_t target = direction < 1 ? marked.back() : marked.front();
  if (c) {
    if (direction < 1) {
      // Scanned from the back, so the first ordinal below the caret's scene is also the nearest
      // one. The comparison is strict, or a bookmark on the current scene would hold the caret
      // there.
      for (auto it = marked.rbegin(); it != marked.rend(); ++it)
        if (*it < *c) {
          target = *it;
          break;
        }
    } else {
      for (std::size_t m : marked)
        if (m > *c) {
          target = m;
          break;
        }
    }
  }
  return main::update(app, msg::GoToScene{target});
}

Task toggle_scene_menu(App& app, std::optional<std::uint64_t> block) {
  // Asking for the block whose menu is already open closes it; another block takes the menu over,
  // and no block closes whatever is open.
  app.scene_menu = block && app.scene_menu != block ? block : std::nullopt;
  // The same value that SetSceneColour leaves behind, outside the 0 to 4 it accepts as tags, so a
  // hover from the last menu does not carry over.
  app.hovered_colour = 6;
  return Task::none();
}

// Reads the revision number from the settings, so callers must change the settings first.
void revision_toast(App& app) {
  main::show_toast(app, i18n::revision_marking(ui::ui_text(app.ui_urdu), app.ui_urdu, app.editor.script.settings.revision),
                   ToastKind::Success);
}

Task set_mark_changes(App& app, bool on) {
  // The editor's revision counts edits and is not the script's own revision number in the
  // settings. The settings are written directly here, so the count is raised by hand.
  ++app.editor.revision;
  ScriptSettings& settings = app.editor.script.settings;
  // Marking needs a revision number above 0, so the first switch-on starts at 1. A script at
  // revision 3 that is switched off and on again stays at 3.
  if (on && settings.revision == 0) settings.revision = 1;
  settings.mark_revisions = on;
  main::retypeset(app);
  if (on) revision_toast(app);
  return Task::none();
}

Task next_revision(App& app) {
  ++app.editor.revision;
  ScriptSettings& settings = app.editor.script.settings;
  // Stops at 255 instead of going past it; marking is still switched on and the toast still shown.
  if (settings.revision < 255) ++settings.revision;
  settings.mark_revisions = true;
  main::retypeset(app);
  revision_toast(app);
  return Task::none();
}

Task set_lock_scene_numbers(App& app, bool on) {
  bool changed = false;
  if (on) {
    // Locking also turns scene numbers on, before the lock is made. That is an edit of its own and
    // raises the revision only when the setting really changes. Unlocking does not touch the
    // setting here.
    if (!app.editor.script.settings.scene_numbers) {
      ++app.editor.revision;
      app.editor.script.settings.scene_numbers = true;
    }
    changed = qirt::structure::lock_scene_numbers(app.editor);
  } else {
    changed = qirt::structure::unlock_scene_numbers(app.editor);
  }
  main::relayout_document(app);
  // Only the lock or unlock call decides the toast; turning scene numbers on does not count as a
  // change here.
  if (changed) toast(app, on ? s::scene_numbers_locked_a_scene : s::scene_numbers_unlocked_scenes_count, ToastKind::Success);
  return Task::none();
}

Task set_lock_pages(App& app, bool on) {
  // The locks are taken from the layout as it stands, so this must come before the relayout below,
  // which replaces the page breaks being locked.
  const bool changed = on ? editor::set_page_locks(app.editor, typeset::page_locks(app.layout))
                          : qirt::structure::unlock_pages(app.editor);
  main::relayout_document(app);
  if (changed) toast(app, on ? s::pages_locked_anything_that_grows : s::pages_unlocked_they_flow_and, ToastKind::Success);
  return Task::none();
}

Task clear_revision_marks(App& app) {
  if (!qirt::structure::clear_revision_marks(app.editor)) return Task::none();
  main::relayout_document(app);
  toast(app, s::revision_marks_cleared_changes_from, ToastKind::Success);
  return Task::none();
}

// The scene is an ordinal among the headings, while the heading's text needs a block index, so the
// loop translates one to the other. An ordinal past the last heading does nothing.
Task delete_scene(App& app, std::uint64_t scene) {
  const Script& script = app.editor.script;
  std::optional<std::size_t> heading;
  std::size_t ordinal = 0;
  for (std::size_t i = 0; i < script.blocks.size() && !heading; ++i)
    if (script.blocks[i].kind == BlockKind::SceneHeading && ordinal++ == scene) heading = i;
  if (!heading) return Task::none();
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  // The replacement wording follows the direction of the heading's own text, not the interface
  // language, which only picks the toast's words.
  const bool rtl = lang::base_direction(script.blocks[*heading].text) == BaseDirection::RightToLeft;
  const std::string omitted(t[rtl ? s::omitted_urdu : s::omitted_english]);
  // Script refers to the live document, so the lock state and the scene's number are read before
  // the deletion changes them.
  const bool locked = script.has_scene_number_overrides();
  const std::vector<std::string> numbers = script.scene_numbers();
  const std::string number = scene < numbers.size() ? numbers[scene] : std::string();
  const editing::EditMark before = editing::mark(app);
  if (!qirt::structure::delete_scene(app.editor, scene, omitted)) return Task::none();
  Task edited = editing::after_edit(app, before);
  // The toast names the undo key in the other platform's notation: shown as Ctrl.
  main::show_toast(app, ui::shortcut_label(i18n::scene_omitted(t, app.ui_urdu, number, locked)), ToastKind::Success);
  return edited;
}

}  // namespace

// A message without its payload ends in Task::none(), except ToggleSceneMenu, which then closes
// the menu.
Task structure(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Structure;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::ToggleDualDialogue:
      return toggle_dual_dialogue(app);
    case MessageTag::SetSceneColour:
      if (const auto* m = message.get<msg::SetSceneColour>()) {
        app.scene_menu.reset();
        app.hovered_colour = 6;
        // Colours 0 to 4 become a tag; 5 and above pass no tag at all.
        qirt::structure::set_scene_tag(app.editor, m->block,
                                 m->colour < 5 ? std::optional(static_cast<TagColour>(m->colour)) : std::nullopt);
      }
      return Task::none();
    case MessageTag::SetBookmark:
      if (const auto* m = message.get<msg::SetBookmark>()) qirt::structure::set_bookmark(app.editor, m->block, m->on);
      return Task::none();
    case MessageTag::SetStoryDay:
      if (const auto* m = message.get<msg::SetStoryDay>()) qirt::structure::set_story_day(app.editor, m->block, m->day);
      return Task::none();
    case MessageTag::ToggleBookmark:
      return toggle_bookmark(app);
    case MessageTag::GoToBookmark:
      if (const auto* m = message.get<msg::GoToBookmark>()) return go_to_bookmark(app, m->direction);
      return Task::none();
    case MessageTag::ToggleSceneMenu:
      if (const auto* m = message.get<msg::ToggleSceneMenu>()) return toggle_scene_menu(app, m->block);
      return toggle_scene_menu(app, std::nullopt);
    case MessageTag::HoverSceneColour:
      if (const auto* m = message.get<msg::HoverSceneColour>()) app.hovered_colour = m->colour;
      return Task::none();
    case MessageTag::MoveCurrentScene:
      if (const auto* m = message.get<msg::MoveCurrentScene>()) {
        const editing::EditMark before = editing::mark(app);
        // Direction 1 passes true and every other value false.
        qirt::structure::move_current_scene(app.editor, m->direction == 1);
        // The scenes swap places without changing the count of blocks.
        if (app.editor.revision != before.revision) editing::close_block_panels(app);
        return editing::after_edit(app, before);
      }
      return Task::none();
    case MessageTag::SetMarkChanges:
      if (const auto* m = message.get<msg::SetMarkChanges>()) return set_mark_changes(app, m->on);
      return Task::none();
    case MessageTag::NextRevision:
      return next_revision(app);
    case MessageTag::SetLockSceneNumbers:
      if (const auto* m = message.get<msg::SetLockSceneNumbers>()) return set_lock_scene_numbers(app, m->on);
      return Task::none();
    case MessageTag::ClearRevisionMarks:
      return clear_revision_marks(app);
    case MessageTag::MoveScene:
      if (const auto* m = message.get<msg::MoveScene>()) {
        // Moves a scene by its ordinal rather than by the caret. The revision is noted first, so
        // that a move that changed nothing costs no relayout.
        const std::uint64_t revision = app.editor.revision;
        qirt::structure::move_scene(app.editor, m->scene, m->direction == 1);
        if (app.editor.revision != revision) main::relayout_and_refresh(app);
      }
      return Task::none();
    case MessageTag::SetLockPages:
      if (const auto* m = message.get<msg::SetLockPages>()) return set_lock_pages(app, m->on);
      return Task::none();
    case MessageTag::DeleteScene:
      if (const auto* m = message.get<msg::DeleteScene>()) return delete_scene(app, m->scene);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
