#include "app/files/opening_typeset.hpp"

#include <algorithm>
#include <limits>

#include "app/files/prefs_file.hpp"
#include "app/state/document.hpp"
#include "app/state/geometry.hpp"
#include "app/state/raster_cache.hpp"
#include "qirt/layout/page_labels.hpp"
#include "qirt/layout/typeset.hpp"

namespace qirt::files {

namespace {

// About nine pages of a screenplay: the first try at an opening.
constexpr std::size_t opening_blocks = 200;
// The last pages of an opening can still change: a break there may move once
// the blocks after it are set (a heading kept with what follows, a speech
// carried on). Two are held back, and the pages on screen and the two past
// them must all come before those.
constexpr std::size_t unsettled_pages = 2;
constexpr std::size_t pages_past_view = 2;

// The block the first screen is about: the caret's, or the reading place the
// file reopens at.
std::size_t block_in_view(const App& app) {
  std::size_t block = app.editor.caret.block;
  if (app.path)
    for (const ReadingPlace& place : app.reading_places)
      if (prefs::same_path(place.path, app.path->string()))
        block = std::max<std::size_t>(block, static_cast<std::size_t>(place.block));
  return block;
}

// The last page the view draws at its scroll and height.
std::size_t last_page_in_view(const App& app) {
  const main::PageRange range = main::visible_pages(app.scroll_y, app.viewport_height, main::page_stride(app),
                                        std::numeric_limits<std::size_t>::max() / 2);
  return range.first > range.last ? 0 : range.last;
}

Script opening_of(const Script& script, std::size_t blocks) {
  Script opening;
  opening.title = script.title;
  opening.blocks.assign(script.blocks.begin(), script.blocks.begin() + static_cast<std::ptrdiff_t>(blocks));
  opening.profiles = script.profiles;
  opening.vocabulary = script.vocabulary;
  opening.settings = script.settings;
  return opening;
}

// The opening's final stretch: its pages before the unsettled ones, and the
// blocks that begin on those.
OpeningLayout settled(const TypesetScript& ts, std::size_t blocks) {
  OpeningLayout o;
  o.blocks = blocks;
  o.final_pages = ts.pages.size() > unsettled_pages ? ts.pages.size() - unsettled_pages : 0;
  o.final_blocks = 0;
  while (o.final_blocks < ts.block_pages.size() && ts.block_pages[o.final_blocks] < o.final_pages) ++o.final_blocks;
  // A block carried from a final page onto an unsettled one is not final.
  if (o.final_blocks > 0 && o.final_pages < ts.pages.size()) {
    for (const DisplayItem& item : ts.pages[o.final_pages].items)
      if (item.kind == DisplayItemKind::Text && item.first_line > 0)
        o.final_blocks = std::min<std::size_t>(o.final_blocks, static_cast<std::size_t>(item.index));
  }
  return o;
}

}  // namespace

void typeset_opening(App& app) {
  const Script& script = app.editor.script;
  // Page labels set by hand and scene numbers kept by hand number the pages
  // and scenes from the whole script.
  const bool whole_needed = script.has_page_locks() || script.has_scene_number_overrides();
  const std::size_t block = block_in_view(app);
  const std::size_t last_page = last_page_in_view(app);
  for (std::size_t take = std::max(opening_blocks, 2 * (block + 1)); !whole_needed && take < script.blocks.size();
       take *= 2) {
    TypesetScript ts = typeset::typeset_script(opening_of(script, take), app.typesetter);
    const OpeningLayout o = settled(ts, take);
    const auto page = typeset::page_of_block(ts, block);
    if (block >= o.final_blocks || !page || *page + pages_past_view >= o.final_pages ||
        last_page + pages_past_view >= o.final_pages)
      continue;
    app.layout = std::move(ts);
    app.opening_layout = o;
    main::invalidate_page_rasters(app);
    return;
  }
  main::retypeset(app);
}

}  // namespace qirt::files
