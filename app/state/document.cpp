#include "app/state/document.hpp"

#include <malloc.h>

#include "app/state/geometry.hpp"
#include "app/state/path_text.hpp"
#include "app/state/raster_cache.hpp"
#include "app/state/scene_places.hpp"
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

// The scene places of the last relayout, with what they were read from:
// the layout (held, so that its address stays its own) and the zoom.
struct KeptScenePlaces {
  std::shared_ptr<const TypesetScript> layout;
  float stride = 0, scale = 0;
  std::vector<ScenePlace> places;
};

// The scene tops of `now`, taken over from the last relayout's where the
// edit (`changes`, found against the blocks of `then`, the run before) left
// the pages as they were.
void place_scenes(App& app, std::shared_ptr<const TypesetScript> now, const std::shared_ptr<const TypesetScript>& then,
                  const std::optional<BlockChanges>& changes) {
  thread_local KeptScenePlaces kept;
  const float stride = page_stride(app), scale = effective_zoom(app) * pixels_per_point;
  const bool holds = then && kept.layout == then && changes && kept.stride == stride && kept.scale == scale;
  kept.places = holds ? scene_places_after_edit(app, *now, *then, kept.places, *changes) : scene_places(app, *now);
  kept.layout = std::move(now);
  kept.stride = stride;
  kept.scale = scale;
  app.scene_tops = tops_of(kept.places);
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
  const KnownBlocks known = known_blocks(app);
  const auto& last = app.typesetter.last_run();
  const std::shared_ptr<const TypesetScript> then = last ? last->result : nullptr;
  std::shared_ptr<const TypesetScript> next = typeset::typeset_shared(app.editor.script, app.typesetter, known);
  // Compared while the old layout still holds its texts, so a new text can
  // never share the address of one it replaces.
  std::vector<BandSignatures> signatures = band_signatures(*next);
  app.pages.resize(next->pages.size());
  for (std::size_t p = 0; p < next->pages.size(); ++p) {
    const bool known_page = p < app.band_signatures.size();
    for (std::size_t b = 0; b < bands_per_page; ++b)
      if (!known_page || app.band_signatures[p][b] != signatures[p][b]) app.pages[p].dirty_bands[b] = true;
  }
  app.layout = *next;
  app.opening_layout.reset();
  app.band_signatures = std::move(signatures);
  place_scenes(app, std::move(next), then, known.changes);
  render_visible_pages(app);
}

std::string document_display_name(const App& app) {
  if (auto title = app.editor.script.title.title(); title && !title->empty()) return std::string(*title);
  if (app.path && app.path->has_stem() && !app.path->stem().empty()) return path_text(app.path->stem());
  return app.ui_urdu ? "بے عنوان" : "Untitled";
}

}  // namespace qirt::main
