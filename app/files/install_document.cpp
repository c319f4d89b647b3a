/*
 * Replaces the open document with a loaded script or with a new one from a template, and clears
 * the App state tied to the old one. Both ways put in a new Editor, raise document_generation,
 * start a fresh KnownFile, and then lay out the text and refresh what depends on it. Order matters
 * when installing a loaded script: the reading position, word total, settings and path of the old
 * document are used before they are overwritten.
 */
#include "app/files/install_document.hpp"

#include "app/editing/templates.hpp"
#include "app/files/open.hpp"
#include "app/files/opening_typeset.hpp"
#include "app/files/prefs_file.hpp"
#include "app/files/reading_fraction.hpp"
#include "app/files/serial.hpp"
#include "app/files/serial_edits.hpp"
#include "app/files/write.hpp"
#include "app/reports/goals.hpp"
#include "qirt/core/lang.hpp"

namespace qirt::main {

namespace {

// An imported script carries no settings: it takes the open document's, and a
// language from its blocks' directions (85 % of the directed blocks decide).
void adapt_imported_settings(Script& script, const ScriptSettings& current, FileKind kind) {
  script.settings = current;
  std::size_t ltr = 0, rtl = 0;
  for (const Block& b : script.blocks) {
    switch (lang::base_direction(b.text)) {
      case BaseDirection::LeftToRight: ++ltr; break;
      case BaseDirection::RightToLeft: ++rtl; break;
      case BaseDirection::Neutral: break;
    }
  }
  const std::size_t total = ltr + rtl;
  Language language = Language::Bilingual;
  // Integer arithmetic keeps the limit exact. With 17 blocks left to right and 3 the other way,
  // 1700 reaches 20 * 85 = 1700 and the script is English; with 16 and 4 neither side reaches it
  // and it stays bilingual. A script without directed blocks counts as English.
  if (total == 0 || ltr * 100 >= total * 85) language = Language::English;
  else if (rtl * 100 >= total * 85) language = Language::Urdu;
  script.settings.language = language;
  if (kind == FileKind::InPage && language == Language::Urdu) {
    script.settings.numerals = Numerals::Urdu;
    script.settings.paper = Paper::A4;
  }
}

// Two absent paths count as the same, one absent path does not.
bool same_optional_path(const std::optional<std::filesystem::path>& a, const std::optional<std::filesystem::path>& b) {
  if (!a || !b) return !a && !b;
  return prefs::same_path(a->string(), b->string());
}

void close_side_screens(App& app) {
  app.home.reset();
  app.report_open = false;
  app.comparison_open = false;
  app.comparison.reset();
}

}  // namespace

void install_opened_document(App& app, Script script, std::optional<std::filesystem::path> path,
                             std::optional<serial::Serial> serial, SettingsOrigin settings) {
  // Has to come first, while the App still holds the document being left.
  record_reading_position(app);
  // Taken before the swap because the sprint adjustment at the end needs the old total.
  const std::int64_t words_before = goals::total_words(app);
  app.pending_caret_fraction.reset();
  // Reinstalling the file that is already open keeps its deleted version. The comparison needs the
  // old app.path, which is overwritten further down.
  if (!same_optional_path(path, app.path)) app.deleted_version.reset();
  // Reads the settings of the outgoing script, so it must run before the new Editor replaces it. A
  // script without a path is treated as imported too.
  if (settings == SettingsOrigin::ByFileKind && (!path || files::file_kind(*path) != FileKind::Qirt))
    adapt_imported_settings(script, app.editor.script.settings, path ? files::file_kind(*path) : FileKind::Other);
  close_side_screens(app);
  app.serial = std::move(serial);
  app.pending_episode.reset();
  app.editor = Editor(std::move(script));
  app.title_field_style_open = false;
  app.title_editing.reset();
  ++app.document_generation;
  app.last_background_save.reset();
  app.ai.request.reset();  // its answer belongs to the text left behind
  // Opens at the first scene heading, past any title fields; a script without one keeps the caret
  // the new Editor starts with.
  for (std::size_t i = 0; i < app.editor.script.blocks.size(); ++i) {
    if (app.editor.script.blocks[i].kind == BlockKind::SceneHeading) {
      app.editor.anchor = app.editor.caret = TextPos{i, 0};
      break;
    }
  }
  app.path = std::move(path);
  app.known_file = std::make_shared<files::KnownFile>();
  app.file_conflict.reset();
  app.scroll_y = 0;
  app.completions.reset();
  if (app.typeset_opening_only) files::typeset_opening(app);
  else retypeset(app);
  // An open find bar searches the new text, never the old document's episodes.
  serial::refresh_after_edit(app);
  goals::keep_sprint_to_typed_words(app, words_before);
}

std::uint8_t new_document_from_template(App& app, std::uint8_t kind) {
  Script script = title_page::template_fields(kind);
  std::size_t caret = 0;
  const auto& blocks = script.blocks;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].kind != BlockKind::SceneHeading) continue;
    caret = i;
    // When the first heading already has text and the block after it is empty, the writer starts
    // in that empty block; otherwise the caret stays on the heading.
    if (!blocks[i].text.empty() && i + 1 < blocks.size() && blocks[i + 1].text.empty()) caret = i + 1;
    break;
  }
  app.editor = Editor(std::move(script));
  app.title_field_style_open = false;
  app.title_editing.reset();
  app.editor.anchor = app.editor.caret = TextPos{caret, 0};
  reset_document_state(app);
  // Has to follow reset_document_state, which clears app.serial. Only these two template kinds
  // start with a serial.
  if (kind == 2 || kind == 4) {
    app.serial = serial::new_serial_state(serial::SerialParts{{}, {}, 0, 1});
  }
  return kind;
}

void reset_document_state(App& app) {
  app.deleted_version.reset();
  close_side_screens(app);
  app.serial.reset();
  app.pending_episode.reset();
  ++app.document_generation;
  app.last_background_save.reset();
  app.ai.request.reset();
  // The new document has no file until it is given one, so the old file's path must not stay
  // behind.
  app.path.reset();
  app.known_file = std::make_shared<files::KnownFile>();
  app.file_conflict.reset();
  app.scroll_y = 0;
  retypeset(app);
  serial::refresh_after_edit(app);
  goals::tally_words_this_hour(app);
}

std::string suggested_file_stem(const App& app) { return files::file_stem_for_title(document_display_name(app)); }

}  // namespace qirt::main
