/*
 * Applies the editor's changes to the script's vocabulary and to app.keyword_edits together, then
 * lays the document out again.
 */
#include "app/panels/keywords.hpp"

#include "app/panels/overlays.hpp"
#include "app/state/document.hpp"
#include "qirt/gui/task.hpp"

namespace qirt::keywords {

Task open_editor(App& app) {
  // Read before close_overlays, which sets settings_open to false.
  const bool from_settings = app.settings_open;
  main::close_overlays(app);
  app.keywords_open = true;
  // Set after close_overlays for the same reason: it clears this flag too.
  app.keywords_from_settings = from_settings;
  app.keyword_edits.clear();
  return gui::task::focus<Message>(gui::WidgetId("keyword-interior-en"));
}

void edit_keyword(App& app, const msg::KeywordEdited& edit) {
  // The byte indexes all_keywords here, while the field looks its text up by the Keyword's own
  // value, so each term's value must equal its index.
  if (edit.keyword >= all_keywords.size()) return;
  const bool urdu_side = edit.urdu_side != 0;
  app.editor.revision += 1;
  app.editor.script.vocabulary.set(urdu_side, all_keywords[edit.keyword], edit.text);
  // Kept as typed, also when the vocabulary dropped it as the usual word.
  app.keyword_edits[{edit.keyword, static_cast<std::uint8_t>(urdu_side ? 1 : 0)}] = edit.text;
  main::relayout_document(app);
}

void use_usual_words(App& app) {
  app.editor.revision += 1;
  app.editor.script.vocabulary.words.clear();
  app.keyword_edits.clear();
  main::relayout_document(app);
}

}  // namespace qirt::keywords
