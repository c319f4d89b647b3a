/*
 * Checks whether the script or the selection moved since a mark was taken, and if so updates what
 * depends on them and scrolls the caret into view. A handler calls mark, makes its change and
 * passes the mark to after_edit. A new revision starts the full chain from layout to reading,
 * while a bare selection move only drops the completions. The scroll functions turn a caret box
 * into a new app.scroll_y, or give no task when the view can stay.
 */
#include "app/editing/after_edit.hpp"

#include <cmath>

#include "app/editing/find.hpp"
#include "app/state/document.hpp"
#include "app/state/geometry.hpp"
#include "app/state/raster_cache.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::editing {

namespace {

// A block index past the end of the script counts as no heading, so a panel left over from a
// longer script closes too.
bool is_heading(const App& app, std::uint64_t block) {
  const auto& blocks = app.editor.script.blocks;
  return block < blocks.size() && blocks[block].kind == BlockKind::SceneHeading;
}

// A panel bound to a scene heading closes when its heading is gone or has
// changed kind, rather than showing another block.
void close_stale_panels(App& app) {
  if (app.scene_note_block && !is_heading(app, *app.scene_note_block)) app.scene_note_block.reset();
  if (app.scene_menu && !is_heading(app, *app.scene_menu)) {
    app.scene_menu.reset();
    app.hovered_colour = 6;  // no preview
  }
}

// A reading of the script ends with the first edit; a voice sample, whose
// line belongs to no block, plays on.
void stop_reading(App& app) {
  const auto& session = app.readthrough.session;
  if (session && !session->lines.empty() && session->lines.front().block) end_reading(app);
}

}  // namespace

void close_block_panels(App& app) {
  app.scene_note_block.reset();
  app.alternates_block.reset();
  app.scene_menu.reset();
  app.comment_composer.reset();
}

// Typing inside a line takes one block out and puts one in, which gives false; a record with two
// blocks inserted for one removed gives true.
bool reshapes_blocks(const Edit& record) { return record.inserted != 1 || record.removed.size() != 1; }

void end_reading(App& app) {
  auto& rt = app.readthrough;
  if (!rt.session) return;
  // Read before the reset, because the status lives in the session that the next line destroys.
  const bool playing = rt.session->status.kind == ReadingStatus::Kind::Playing;
  rt.session.reset();
  if (playing && rt.player) player::send(*rt.player, player::command(PlayerCommand::Kind::Stop));
}

EditMark mark(const App& app) { return {app.editor.revision, app.editor.selection()}; }

Task after_edit(App& app, std::uint64_t previous_revision, Selection previous_selection) {
  const Selection now = app.editor.selection();
  if (app.editor.revision != previous_revision) {
    // Compared before the relayout, while the layout still holds the maps of the script as it was;
    // afterwards the two counts could no longer show that blocks came or went.
    const bool blocks_changed = app.layout.block_maps.size() != app.editor.script.blocks.size();
    main::relayout_document(app);
    if (blocks_changed) close_block_panels(app);
    app.completions.reset();
    app.completion_selected = 0;
    // Completions are offered for a plain caret only, never for a selected range.
    if (now.anchor == now.caret)
      app.completions = complete::refresh_completions(app.editor.script, now.caret.block, now.caret.offset);
    (void)find::refresh_matches(app, false);
    // Still needed when the block count stayed the same, since an edit can turn a heading into
    // another kind in place.
    close_stale_panels(app);
    stop_reading(app);
  } else if (now != previous_selection) {
    app.completions.reset();
  }
  if (app.editor.revision == previous_revision && now == previous_selection) return Task::none();
  return keep_caret_visible(app);
}

Task keep_caret_visible(App& app) {
  const auto rect = locate::caret_rect(app.layout, app.editor.caret.block, app.editor.caret.offset);
  return rect ? keep_visible(app, *rect) : Task::none();
}

Task keep_visible(App& app, const CaretRect& caret) {
  // The caret box is measured in points from the top of its page, while scroll_y and the viewport
  // are in pixels.
  const float s = main::effective_zoom(app) * main::pixels_per_point;
  const float top = main::page_top(app, caret.page) + caret.top * s;
  const float bottom = main::page_top(app, caret.page) + caret.bottom * s;
  const float y = app.scroll_y, h = app.viewport_height;
  float target = 0;
  if (app.typewriter) {
    target = (top + bottom) / 2 - h / 2;
    // A difference of up to one pixel counts as centred, so rounding doesn't set off a scroll.
    if (std::abs(target - y) <= 1.0f) return Task::none();
  } else {
    const float margin = app.focus_mode ? 64.0f : 78.0f;
    // A caret above the upper margin lands 128 pixels below the viewport's top. One below the
    // lower margin is lifted 64 pixels past it: with y 0, h 800, margin 78 and bottom 760, the
    // target is 102 and the caret's bottom ends up at 658.
    if (y + 64 > top) target = top - 128;
    else if (bottom > y + h - margin) target = bottom - h + margin + 64;
    else return Task::none();
  }
  app.scroll_y = std::max(target, 0.0f);
  main::render_visible_pages(app);
  return main::scroll_pages_to(app.scroll_y);
}

Task step_completion(App& app, std::int32_t step) {
  if (!app.completions || app.completions->candidates.empty()) return Task::none();
  const auto count = static_cast<std::int32_t>(app.completions->candidates.size());
  // The sum is signed so that stepping back from the first candidate hands -1 to wrap_index
  // instead of a huge unsigned number.
  app.completion_selected = static_cast<std::uint64_t>(
      main::wrap_index(static_cast<std::int32_t>(app.completion_selected) + step, count));
  return Task::none();
}

Task accept_completion(App& app, std::uint64_t n) {
  // Taken out of the app first, because after_edit fills app.completions anew while the candidate
  // text is still in use. Moving from an optional leaves it engaged, hence the reset.
  std::optional<Completions> offered = std::move(app.completions);
  app.completions.reset();
  app.completion_selected = 0;
  if (!offered || n >= offered->candidates.size()) return Task::none();
  const EditMark before = mark(app);
  editor::replace_in_block(app.editor, offered->block, offered->start, offered->end, offered->candidates[n]);
  return after_edit(app, before);
}

}  // namespace qirt::editing

namespace qirt::main {

// The panels close unconditionally here: moving blocks keeps their number, so the count comparison
// in after_edit wouldn't notice it.
void relayout_and_refresh(App& app) {
  relayout_document(app);
  editing::close_block_panels(app);
  (void)find::refresh_matches(app, false);
}

}  // namespace qirt::main
