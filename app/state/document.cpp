#include "app/state/document.hpp"

#include <malloc.h>

#include "app/state/path_text.hpp"
#include "app/state/raster_cache.hpp"
#include "qirt/core/workers.hpp"
#include "qirt/layout/typeset.hpp"

namespace qirt::main {

namespace {

// The editor's log tells the typesetter which blocks changed since its last
// run, so that a keystroke's run need not compare all of them.
KnownBlocks known_blocks(App& app) {
  KnownBlocks known;
  known.stamp = app.editor.block_log.stamp;
  if (const auto& last = app.typesetter.last_run(); last && last->blocks_stamp != 0) {
    known.since = last->blocks_stamp;
    known.changes = block_log::changes_since(app.editor.block_log, known.since, app.editor.script.blocks.size());
  }
  return known;
}

}  // namespace

void retypeset(App& app) {
  app.opening_layout.reset();
  app.layout = typeset::typeset_script(app.editor.script, app.typesetter, known_blocks(app));
  invalidate_page_rasters(app);
  give_back_freed_memory();
}

void give_back_freed_memory() {
  workers::post([] { malloc_trim(0); });
}

void relayout_document(App& app) {
  TypesetScript next = typeset::typeset_script(app.editor.script, app.typesetter, known_blocks(app));
  // Compared while the old layout still holds its texts, so a new text can
  // never share the address of one it replaces.
  std::vector<BandSignatures> signatures = band_signatures(next);
  app.pages.resize(next.pages.size());
  for (std::size_t p = 0; p < next.pages.size(); ++p) {
    const bool known = p < app.band_signatures.size();
    for (std::size_t b = 0; b < bands_per_page; ++b)
      if (!known || app.band_signatures[p][b] != signatures[p][b]) app.pages[p].dirty_bands[b] = true;
  }
  app.layout = std::move(next);
  app.opening_layout.reset();
  app.band_signatures = std::move(signatures);
  app.scene_tops = scene_tops(app);
  render_visible_pages(app);
}

std::string document_display_name(const App& app) {
  if (auto title = app.editor.script.title.title(); title && !title->empty()) return std::string(*title);
  if (app.path && app.path->has_stem() && !app.path->stem().empty()) return path_text(app.path->stem());
  return app.ui_urdu ? "بے عنوان" : "Untitled";
}

}  // namespace qirt::main
