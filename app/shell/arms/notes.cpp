// Characters, places and renaming: the rename box that renames a character
// through the script, the places list's step to the next scene at a place,
// the character row under the pointer and a profile's other spellings. The
// scene-note and profile panels with their text areas.

#include "app/editing/after_edit.hpp"
#include "app/editing/notes.hpp"
#include "app/editing/typing.hpp"
#include "app/files/serial_edits.hpp"
#include "app/panels/overlays.hpp"
#include "app/readthrough/session.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/update.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/find.hpp"
#include "qirt/editor/title.hpp"

namespace qirt::arms {
namespace {

// Opens the rename box for a character. The pair holds the name twice: the first stays as it was,
// to find the character by, and the second is what the field edits.
Task start_rename(App& app, std::string name) {
  main::close_overlays(app);
  app.rename_box = std::pair{name, name};
  const gui::WidgetId field("rename");
  // With the whole name selected, the first key typed replaces it.
  return batch({gui::task::focus<Message>(field), gui::task::select_all<Message>(field)});
}

// Carries out the rename in the open script and then in the serial's other episodes, tells the
// writer the total in one toast, and leaves the usual work after an edit to after_edit. Without an
// open box nothing happens.
Task confirm_rename(App& app) {
  if (!app.rename_box) return Task::none();
  const std::string new_name(text::trim(app.rename_box->second));
  // A blank name would wipe the character's name from every cue: refused, the box stays open.
  if (new_name.empty()) return Task::none();
  // The old name is moved out before the reset, which destroys the pair it lives in.
  const std::string old_name = std::move(app.rename_box->first);
  app.rename_box.reset();
  // The mark has to be taken before the script changes, because after_edit is given it as the
  // state before the edit. Its revision also goes along with the edits to the other episodes.
  const editing::EditMark before = editing::mark(app);
  const std::size_t here = editor_find::rename_character(app.editor, old_name, new_name);
  const serial::StoredEdits others = serial::apply_to_all_episodes(app, old_name, new_name, before.revision);
  const std::uint64_t places = here + others.replaced;
  // A rename that found nothing and left no episode behind shows no toast. With 0 places but one
  // episode left unchanged there is still something to tell.
  if (places > 0 || !others.left_unchanged.empty()) {
    const auto& t = ui::ui_text(app.ui_urdu);
    // The total is 64 bits wide and the text takes 32, so a larger total is capped at the maximum;
    // a plain cast would wrap it to a small number.
    std::string text = i18n::renamed_in_places(t, app.ui_urdu, old_name, new_name,
                                               static_cast<std::uint32_t>(std::min<std::uint64_t>(places, UINT32_MAX)));
    if (others.replaced > 0) text += ui::shortcut_label(t[ui::slot::across_the_serial_z_undoes]);
    text += serial::left_unchanged_note(app.ui_urdu, others.left_unchanged);
    // One episode left unchanged is enough to make the toast a Problem, even when the other places
    // were renamed.
    main::show_toast(app, text, others.left_unchanged.empty() ? ToastKind::Success : ToastKind::Problem);
  }
  return editing::after_edit(app, before);
}

// Steps to the place's first scene heading after the caret and wraps round to its first scene when
// none follows. With headings at blocks 4, 20 and 35, a caret in block 20 goes to 35 and a caret
// in block 35 goes to 4. The search stops at the first larger index, so it counts on the headings
// being in ascending order.
Task next_scene_at_place(App& app, const std::string& place) {
  const SharedPlaces places = editor::locations(app.editor);
  if (!places) return Task::none();
  for (const stats::PlaceScenes& p : *places) {
    // An entry without scenes is passed over, since front() below needs at least one.
    if (p.place != place || p.scenes.empty()) continue;
    const std::size_t c = app.editor.caret.block;
    std::size_t target = p.scenes.front();
    for (std::size_t heading : p.scenes)
      if (heading > c) {
        target = heading;
        break;
      }
    // The places hold block indexes while GoToScene wants a scene's number, so the heading is
    // translated first.
    const auto [scene, count] = main::scene_index_of_heading(app.editor, target);
    (void)count;
    if (!scene) return Task::none();
    // Going through update gives this step the same closing of overlays, caret move and scroll as
    // any other GoToScene message.
    return main::update(app, msg::GoToScene{*scene});
  }
  return Task::none();
}

// Types a stored text into the text area just opened for it, one edit per
// character, a line feed as a new line.
void fill_pending_text(App& app) {
  if (!app.pending_text) return;
  // The text is taken out and the field cleared before the typing, so a repeated FillPendingText
  // finds nothing and can't type it twice.
  const std::string text = std::move(*app.pending_text);
  app.pending_text.reset();
  gui::TextEditorContent* area = nullptr;
  switch (app.pending_text_target) {
    case 0: area = app.scene_note_area.get(); break;
    case 1: area = app.profile_note_area.get(); break;
    case 2: area = app.comment_area.get(); break;
    // An unknown target ends here with the pending text already taken, so that text is dropped.
    default: return;
  }
  // The loop has no step of its own: decode moves the position past the character it read, which
  // may be several bytes long.
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = text::decode(text, at);
    area->perform(c == U'\n' ? gui::TextEdit(gui::edit::Enter{}) : gui::TextEdit(gui::edit::Insert{c}));
  }
}

}  // namespace

Task notes(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Notes;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::StartRename:
      if (auto* m = message.get<msg::StartRename>()) return start_rename(app, std::move(m->character));
      return Task::none();
    case MessageTag::RenameTextChanged:
      // Typing that arrives after the box has closed is ignored.
      if (const auto* m = message.get<msg::RenameTextChanged>(); m && app.rename_box)
        app.rename_box->second = editing::one_line_text(m->text);
      return Task::none();
    case MessageTag::ConfirmRename:
      return confirm_rename(app);
    case MessageTag::NextSceneAtPlace:
      if (const auto* m = message.get<msg::NextSceneAtPlace>()) return next_scene_at_place(app, m->place);
      return Task::none();
    case MessageTag::HoverCharacter:
      if (auto* m = message.get<msg::HoverCharacter>()) {
        // Leaving a row clears the hover only if that row is still the hovered one. When the
        // pointer goes from A to B and B's enter arrives before A's leave, the late leave finds B
        // and lets it stand.
        if (m->entered) app.hovered_character = std::move(m->character);
        else if (app.hovered_character == m->character) app.hovered_character.reset();
      }
      return Task::none();
    case MessageTag::AddCharacterAlias:
      if (const auto* m = message.get<msg::AddCharacterAlias>()) {
        title::merge_character_alias(app.editor, m->character, editing::one_line_text(m->alias));
        // The profile is opened again so that the panel shows the spellings as they are after the
        // merge.
        return notes::reopen_profile(app);
      }
      return Task::none();
    case MessageTag::RemoveCharacterAlias:
      if (const auto* m = message.get<msg::RemoveCharacterAlias>()) {
        title::remove_character_alias(app.editor, m->character, m->alias);
        return notes::reopen_profile(app);
      }
      return Task::none();
    case MessageTag::OpenSceneNote:
      if (const auto* m = message.get<msg::OpenSceneNote>()) {
        // A message without a block leaves this empty, and the scene is then looked up from the
        // caret.
        const std::optional<std::size_t> given =
            m->block ? std::optional<std::size_t>(static_cast<std::size_t>(*m->block)) : std::nullopt;
        if (const auto heading = notes::block_or_caret_scene(given, app)) return notes::open_scene_note(app, *heading);
      }
      return Task::none();
    case MessageTag::SceneNoteEdited:
      if (const auto* m = message.get<msg::SceneNoteEdited>()) notes::edit_scene_note(app, m->action);
      return Task::none();
    case MessageTag::OpenProfile:
      if (const auto* m = message.get<msg::OpenProfile>()) {
        Task opened = notes::open_character_profile(app, m->character);
        // The voices are asked for along with the profile, and both tasks are handed back
        // together.
        return batch({std::move(opened), readthrough::load_voices_once(app)});
      }
      return Task::none();
    case MessageTag::ProfileNoteEdited:
      if (const auto* m = message.get<msg::ProfileNoteEdited>()) notes::edit_character_profile(app, m->action);
      return Task::none();
    case MessageTag::FillPendingText:
      fill_pending_text(app);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
