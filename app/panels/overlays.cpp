/*
 * Resets the state behind popups, panels and side screens, and tells whether one of the
 * keyboard-taking boxes is open. A caller that opens an overlay sets its own flag after
 * close_overlays, as the keyword editor does, since an earlier one would be cleared.
 */
#include "app/panels/overlays.hpp"

#include "app/editing/title_page.hpp"
#include "app/state/export_shading.hpp"
#include "app/state/raster_cache.hpp"

namespace qirt::main {

void close_overlays(App& app) {
  app.keywords_from_settings = false;
  app.command_query.reset();
  app.versions_panel.reset();
  app.version_rename_id.reset();
  app.title_field_style_open = false;
  title_page::end_editing(app);
  app.keywords_open = false;
  app.scene_note_block.reset();
  app.profile_character.reset();
  app.checks_open = false;
  app.guide_open = false;
  app.alternates_block.reset();
  app.episode_list_open = false;
  app.scene_menu.reset();
  app.hovered_colour = 6;
  // The shading is refreshed just when the export was open, and with export_open already false.
  if (app.export_open) {
    app.export_open = false;
    refresh_export_shading(app);
  }
  app.shortcuts_open = false;
  app.starting_points_open = false;
  app.rename_box.reset();
  app.comment_composer.reset();
  app.settings_open = false;
  app.ai_settings_open = false;
  app.about_open = false;
  app.element_menu_open = false;
  app.context_menu.reset();
  app.ime_preedit.clear();
}

bool leave_screens(App& app) {
  // Taken before the resets below, which would leave nothing to tell whether a redraw is due.
  const bool any = app.home.has_value() || app.report_open || app.comparison_open;
  app.home.reset();
  app.report_open = false;
  app.comparison_open = false;
  app.comparison.reset();
  if (any) render_visible_pages(app);
  return any;
}

// Narrower than what close_overlays resets: with nothing but settings_open or command_query set,
// this is false.
bool is_overlay_open(const App& app) {
  // The boxes that take the keyboard from the script (and from Undo and Redo).
  return app.versions_panel || app.ai_settings_open || app.keywords_open || app.scene_note_block ||
         app.profile_character || app.rename_box || app.comment_composer || app.export_open;
}

}  // namespace qirt::main
