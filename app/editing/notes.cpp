/*
 * Keeps one note in step between the script and the text area of its panel. Opening a panel closes
 * the overlays first, then queues the stored note for typing into the area and records whose note
 * is shown, as a block index or a character name. From then on each action of the area is applied
 * to it, and when the action is a text edit the area's whole text is written back to that heading
 * or character. While nothing is recorded as shown, the edit functions do nothing.
 */
#include "app/editing/notes.hpp"

#include "app/editing/command_actions.hpp"
#include "app/editing/comments.hpp"
#include "app/panels/overlays.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/raster_cache.hpp"
#include "app/ui/area_geometry.hpp"
#include "qirt/editor/structure.hpp"
#include "qirt/editor/title.hpp"

namespace qirt::notes {
namespace {

constexpr std::uint8_t scene_note_target = 0, profile_target = 1;

// The bounds check comes first, so an index left over from a longer script simply counts as no
// heading.
bool is_heading(const App& app, std::size_t block) {
  const auto& blocks = app.editor.script.blocks;
  return block < blocks.size() && blocks[block].kind == BlockKind::SceneHeading;
}

// The stored note is typed into the emptied area by the pending-text step,
// so the area fills through ordinary edits on a later pass.
void queue_note(App& app, gui::TextEditorContent& area, std::uint8_t target, const std::string& note) {
  comments::clear_area(area);
  app.pending_text_target = target;
  // An empty note clears the pending text, so a note still waiting from an earlier opening is not
  // typed into this area.
  if (note.empty()) app.pending_text.reset();
  else app.pending_text = note;
}

// Caret moves, selections and scrolling reach the area too, but only text edits may touch the
// script.
bool is_edit(const gui::EditorAction& action) { return std::holds_alternative<gui::TextEdit>(action); }

}  // namespace

std::optional<std::size_t> block_or_caret_scene(std::optional<std::size_t> block, const App& app) {
  if (block) return block;
  return scene_heading_at_or_before_caret(app.editor);
}

// "a\n\n" is kept as "a", and a text of line feeds alone becomes empty.
std::string stored_note_text(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

Task open_scene_note(App& app, std::size_t block) {
  main::close_overlays(app);
  if (!is_heading(app, block)) return Task::none();
  const std::string note = app.editor.script.blocks[block].note;
  queue_note(app, *app.scene_note_area, scene_note_target, note);
  app.scene_note_block = block;
  return gui::task::focus<Message>(gui::WidgetId("scene-note"));
}

void edit_scene_note(App& app, const gui::EditorAction& action) {
  if (!app.scene_note_block) return;
  // The heading is checked afresh: blocks may have shifted since the panel opened.
  const std::size_t block = *app.scene_note_block;
  if (!is_heading(app, block)) {
    app.scene_note_block.reset();
    return;
  }
  app.scene_note_area->perform(action);
  if (!is_edit(action)) return;
  structure::set_scene_note(app.editor, block, stored_note_text(area::text(*app.scene_note_area)));
}

Task open_character_profile(App& app, std::string_view name) {
  const std::string requested(name);  // the name may live in state the closing resets
  main::close_overlays(app);
  const std::string canonical(app.editor.script.canonical_cue_name(requested));
  const Profile* profile = app.editor.script.find_profile(canonical);
  // A character without a profile opens with an empty note.
  queue_note(app, *app.profile_note_area, profile_target, profile ? profile->note : std::string());
  // The canonical name is recorded, so later edits go to the same profile that was looked up here.
  app.profile_character = canonical;
  return gui::task::focus<Message>(gui::WidgetId("character-profile"));
}

void edit_character_profile(App& app, const gui::EditorAction& action) {
  if (!app.profile_character) return;
  app.profile_note_area->perform(action);
  if (!is_edit(action)) return;
  title::set_character_note(app.editor, *app.profile_character,
                            stored_note_text(area::text(*app.profile_note_area)));
}

Task reopen_profile(App& app) {
  if (!app.profile_character) return Task::none();
  const std::string name = *app.profile_character;
  return open_character_profile(app, name);
}

std::optional<std::size_t> leave_report_for(App& app, std::size_t block) {
  // The report closes and the pages are drawn even when the block turns out not to be a heading.
  app.report_open = false;
  main::render_visible_pages(app);
  if (!is_heading(app, block)) return std::nullopt;
  return main::scene_index_of_heading(app.editor, block).first;
}

}  // namespace qirt::notes
