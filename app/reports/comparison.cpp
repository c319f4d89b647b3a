/*
 * Holds a saved script against the one being edited and keeps the differences as a list of
 * entries, with scene headings placed ahead of the changes under them. open_comparison builds the
 * list and stamps it with the editor's revision; refresh_if_stale rebuilds it once that stamp no
 * longer matches. The comparison owns the old script, so a rebuild needs just the current one.
 * Closing it or going to a block drops it and draws the pages again.
 */
#include "app/reports/comparison.hpp"

#include <algorithm>

#include "app/state/app.hpp"
#include "app/editing/caret_scroll.hpp"
#include "app/panels/overlays.hpp"
#include "app/state/geometry.hpp"
#include "app/state/raster_cache.hpp"

namespace qirt {

namespace compare {
namespace {

// The block a step is about: the current one, or the old one for a cut.
const Block& step_block(const diff::BlockChange& op, const std::vector<Block>& older, const std::vector<Block>& newer) {
  if (const auto* s = std::get_if<diff::BlockChange::Same>(&op.value)) return newer[s->newer];
  if (const auto* c = std::get_if<diff::BlockChange::Changed>(&op.value)) return newer[c->newer];
  if (const auto* a = std::get_if<diff::BlockChange::Added>(&op.value)) return newer[a->newer];
  // Removed is the one kind left here. The indices are used unchecked, so `op` must come from a
  // diff of these same two lists.
  return older[std::get<diff::BlockChange::Removed>(op.value).older];
}

// Starts from an empty list and zero counts, so it can run again on the same comparison.
void build_entries(Comparison& comparison, const Script& current) {
  comparison.entries.clear();
  comparison.rewritten = comparison.added = comparison.cut = 0;
  const auto& older = comparison.old_script.blocks;
  const auto& newer = current.blocks;
  std::string heading;
  bool shown = false;
  for (const diff::BlockChange& op : diff::scene_diff(older, newer)) {
    const bool change = !std::holds_alternative<diff::BlockChange::Same>(op.value);
    const Block& block = step_block(op, older, newer);
    if (block.kind == BlockKind::SceneHeading) {
      heading = block.text;
      // A changed heading is itself an entry and introduces its scene, so no separate heading is
      // needed. Under an unchanged heading, two changed blocks give one ChangeHeading followed by
      // two entries.
      shown = change;
    }
    if (!change) continue;
    // Changes that come before the first scene heading get a ChangeHeading with empty text.
    if (!shown) comparison.entries.push_back(ChangeHeading{heading});
    if (std::holds_alternative<diff::BlockChange::Changed>(op.value)) ++comparison.rewritten;
    else if (std::holds_alternative<diff::BlockChange::Added>(op.value)) ++comparison.added;
    else ++comparison.cut;
    comparison.entries.push_back(op);
    shown = true;
  }
}

}  // namespace

// Leaves the revision unset; open_comparison stamps it afterwards.
Comparison changed_scenes(std::string label, std::int64_t version_id, std::int64_t created, Script old_script,
                          const Script& current) {
  Comparison comparison;
  comparison.label = std::move(label);
  comparison.version_id = version_id;
  comparison.created = created;
  comparison.old_script = std::move(old_script);
  build_entries(comparison, current);
  return comparison;
}

void open_comparison(App& app, std::string label, std::int64_t version_id, std::int64_t created,
                     Script old_script) {
  main::close_overlays(app);
  app.comparison = changed_scenes(std::move(label), version_id, created, std::move(old_script), app.editor.script);
  app.comparison->revision = app.editor.revision;
  app.comparison_open = true;
}

void refresh_if_stale(App& app) {
  if (!app.comparison || app.comparison->revision == app.editor.revision) return;
  // Replaces entries and counts; the label, version and old script stay.
  build_entries(*app.comparison, app.editor.script);
  app.comparison->revision = app.editor.revision;
}

Task close_comparison(App& app) {
  if (!app.comparison && !app.comparison_open) return Task::none();
  app.comparison.reset();
  app.comparison_open = false;
  main::render_visible_pages(app);
  return main::scroll_pages_to(std::max(0.0f, app.scroll_y));
}

Task go_to_compared_block(App& app, std::uint64_t block) {
  app.comparison.reset();
  app.comparison_open = false;
  main::render_visible_pages(app);
  // Checked after closing, so an index that is out of date still ends the comparison.
  if (block >= app.editor.script.blocks.size()) return Task::none();
  // Anchor and caret are set together, which leaves nothing selected.
  app.editor.anchor = app.editor.caret = TextPos{static_cast<std::size_t>(block), 0};
  return main::scroll_caret_to_fraction(app, 1.0f / 3.0f);
}

}  // namespace compare

}  // namespace qirt
