#include "app/state/scene_places.hpp"

#include "app/state/app.hpp"
#include "app/state/geometry.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::main {

namespace {

std::size_t moved(std::size_t index, std::ptrdiff_t by) {
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(index) + by);
}

const ShapedText* layout_of(const TypesetScript& ts, const DisplayItem& item) {
  return item.layout < ts.layouts.size() ? ts.layouts[item.layout].get() : nullptr;
}

// Whether the items draw the same layout: the same one at the same index of
// both layout lists (known without reading it when both lists share its
// chunk, as after most edits), else the same one found in each.
bool same_layout(const TypesetScript& then, const DisplayItem& a, const TypesetScript& now, const DisplayItem& b) {
  if (a.layout == b.layout && then.layouts.shares_value(now.layouts, a.layout)) return true;
  return layout_of(then, a) == layout_of(now, b);
}

// Whether page p of `now` draws what page p of `then` drew, where it drew
// it, with its text items' blocks `shift` on.
bool same_page(const TypesetScript& then, const TypesetScript& now, std::size_t p, std::ptrdiff_t shift) {
  const auto& was = then.pages[p].items;
  const auto& is = now.pages[p].items;
  if (was.size() != is.size()) return false;
  for (std::size_t k = 0; k < was.size(); ++k) {
    const DisplayItem& a = was[k];
    const DisplayItem& b = is[k];
    if (a.kind != b.kind || a.first_line != b.first_line || a.end_line != b.end_line || a.x != b.x || a.y != b.y ||
        !same_layout(then, a, now, b))
      return false;
    if (a.kind == DisplayItemKind::Text && b.index != moved(a.index, shift)) return false;
  }
  return true;
}

// Appends the places of the headings among blocks [from, to).
void add_places(const App& app, const TypesetScript& layout, std::size_t from, std::size_t to,
                std::vector<ScenePlace>& out) {
  const float s = effective_zoom(app) * pixels_per_point;
  const auto& blocks = app.editor.script.blocks;
  for (std::size_t i = from; i < to && i < blocks.size(); ++i) {
    if (blocks[i].kind != BlockKind::SceneHeading) continue;
    if (const auto rect = locate::caret_line_rect(layout, i, 0))
      out.push_back(ScenePlace{i, rect->page, page_top(app, rect->page) + rect->top * s});
    else
      out.push_back(ScenePlace{i, not_placed, out.empty() ? 0.0f : out.back().top});
  }
}

}  // namespace

std::vector<ScenePlace> scene_places(const App& app, const TypesetScript& layout) {
  std::vector<ScenePlace> out;
  add_places(app, layout, 0, app.editor.script.blocks.size(), out);
  return out;
}

std::vector<ScenePlace> scene_places_after_edit(const App& app, const TypesetScript& now, const TypesetScript& then,
                                                const std::vector<ScenePlace>& kept, const BlockChanges& changes) {
  const std::size_t n = app.editor.script.blocks.size();
  if (changes.count != n || changes.old_count != then.block_maps.size() || now.block_maps.size() != n)
    return scene_places(app, now);
  // The pages the edit left as they were: at the front, and at the back
  // when there are as many pages as before (else those pages moved).
  const std::size_t pages = std::min(then.pages.size(), now.pages.size());
  std::size_t front = 0, back = 0;
  while (front < pages && same_page(then, now, front, 0)) ++front;
  if (then.pages.size() == now.pages.size())
    while (back < pages - front && same_page(then, now, pages - 1 - back, changes.shift())) ++back;
  // The headings kept: [0, first) at the front, [last, size) at the back.
  std::size_t first = 0;
  while (first < kept.size() && kept[first].block < changes.front && kept[first].page < front) ++first;
  std::size_t last = kept.size();
  while (last > first && kept[last - 1].block >= changes.old_count - changes.back &&
         kept[last - 1].page != not_placed && kept[last - 1].page >= pages - back)
    --last;
  std::vector<ScenePlace> out(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(first));
  out.reserve(kept.size() + 1);
  const std::size_t from = first > 0 ? kept[first - 1].block + 1 : 0;
  const std::size_t to = last < kept.size() ? moved(kept[last].block, changes.shift()) : n;
  add_places(app, now, from, to, out);
  for (std::size_t k = last; k < kept.size(); ++k)
    out.push_back(ScenePlace{moved(kept[k].block, changes.shift()), kept[k].page, kept[k].top});
  return out;
}

std::vector<float> tops_of(const std::vector<ScenePlace>& places) {
  std::vector<float> tops;
  tops.reserve(places.size());
  for (const ScenePlace& place : places) tops.push_back(place.top);
  return tops;
}

}  // namespace qirt::main
