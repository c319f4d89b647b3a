/*
 * Turns the application state into the editor area: the pages with their caret, selection,
 * highlights and margin markers, under a stack of floating layers. view_editor_area computes one
 * PagesGeometry and hands it to both the page input and floating_layers, so the pages and what
 * floats over them agree on zoom and scroll. Rectangles from the layout stay in page points, and
 * the scale in the geometry turns them into pixels. The caret rule is split in two: whether the
 * caret is placed, which shapes the page input, and whether the blink shows it, which does not.
 */
#include "app/panels/editor_area.hpp"

#include <chrono>
#include <cmath>

#include "app/editing/caret_scroll.hpp"
#include "app/editing/title_page.hpp"
#include "app/panels/editor_layers.hpp"
#include "app/view/page_markers.hpp"
#include "app/state/geometry.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/core/text.hpp"

namespace qirt::view {
namespace {

// Comment and alternate markers stand this far in from the page's edge on
// the reading side's end.
inline constexpr float comment_inset = 30, alternate_inset = 52;

// Of the board_scope values only 2 counts as the pages; 0 and 1 are the board's episode choice in
// view_episode_scope.
bool pages_screen_shown(const App& app) {
  return !app.home && !app.report_open && !app.comparison_open && app.board_scope == 2;
}

// The edited title field's selection, clamped to its value; none while no field is edited.
std::optional<std::pair<std::size_t, std::size_t>> title_field_range(const App& app) {
  const TitleField* field = title_page::edited_field(app);
  if (!field) return std::nullopt;
  // Both ends are brought down to a character boundary before they are ordered, so a selection
  // made backwards (anchor 7, caret 3) comes out as {3, 7}. An empty range means a plain caret.
  const std::size_t a = text::floor_boundary(field->value, app.title_editing->anchor);
  const std::size_t c = text::floor_boundary(field->value, app.title_editing->caret);
  return std::pair{std::min(a, c), std::max(a, c)};
}

std::vector<HighlightRect> block_highlight(const App& app, std::size_t block) {
  const auto& blocks = app.editor.script.blocks;
  // An index past the last block gives no rectangles.
  if (block >= blocks.size()) return {};
  return locate::selection_rects(app.layout, block, 0, block, blocks[block].text.size());
}

std::vector<HighlightRect> reading_line(const App& app) {
  const auto& session = app.readthrough.session;
  // A session that is not Playing highlights nothing, even if it still has a current line.
  if (!session || session->status.kind != ReadingStatus::Kind::Playing || !session->status.current_line) return {};
  const std::uint64_t line = *session->status.current_line;
  // The current line is an index into the session's own lines, not the script's blocks, and a line
  // need not have a block to highlight.
  if (line >= session->lines.size() || !session->lines[line].block) return {};
  return block_highlight(app, *session->lines[line].block);
}

// Beside each scene heading whose note is not blank; clear of the scene
// numbers when they are shown.
std::vector<BlockMarker> scene_note_markers(const App& app, PageWindow window) {
  const auto& blocks = app.editor.script.blocks;
  const float gap = app.editor.script.settings.scene_numbers ? 54.0f : 20.0f;
  const MarkerGeometry geometry(app.layout);
  std::vector<BlockMarker> out;
  // The near span only narrows the search; the page test inside the loop decides whether a heading
  // gets its marker.
  const BlockSpan near = blocks_near(app.layout, window, blocks.size());
  for (std::size_t b = near.first; b < near.end; ++b) {
    const Block& block = blocks[b];
    if (block.kind != BlockKind::SceneHeading || text::trim(block.note).empty()) continue;
    if (!window.holds_block_on(geometry.page_of_block(b))) continue;
    if (auto m = block_anchor_point(geometry, app.editor.script.settings.language, gap, b, block)) out.push_back(*m);
  }
  return out;
}

}  // namespace

PagesGeometry pages_geometry(const App& app) {
  PagesGeometry g;
  g.zoom = main::effective_zoom(app);
  g.scale = g.zoom * main::pixels_per_point;
  // A stride is one page plus the gap, in pixels. At a scale of 1.5 a page 800 points high takes
  // 1200 pixels plus page_gap. The visible window is worked out from this same stride, so the two
  // must change together.
  g.stride = app.layout.page_height * g.scale + main::page_gap;
  g.page_width = app.layout.page_width * g.scale;
  g.page_height = app.layout.page_height * g.scale;
  g.window = visible_page_window(app.scroll_y, app.viewport_height, g.stride, app.layout.pages.size());
  return g;
}

float page_top_on_screen(const App& app, const PagesGeometry& g, std::size_t index) {
  // The gap stands above each page, the first included. With a stride of 1000, a gap of 20 and a
  // scroll of 1500, page 2 starts at 520; a page scrolled off the top gives a negative value.
  return g.stride * static_cast<float>(index) + main::page_gap - app.scroll_y;
}

bool caret_hidden_by_panels(const App& app) {
  // An open find bar hides the caret only while its field has the focus, so the writer can click
  // back into the page and type with the bar still open. This list and the one in
  // blocking_panel_open differ, so a new panel has to be weighed for both.
  return app.command_query || app.versions_panel || app.keywords_open || app.scene_note_block || app.rename_box ||
         app.export_open || app.shortcuts_open || app.guide_open || app.starting_points_open ||
         (app.find_mode != 2 && app.find_focused);
}

bool caret_placed(const App& app) { return pages_screen_shown(app) && !caret_hidden_by_panels(app); }

bool caret_blink_shown(const App& app) {
  const auto now = app.clock();
  // A clock that reads earlier than the last input counts as no idle time rather than a negative
  // one.
  const auto idle = now < app.last_input ? gui::Duration::zero() : now - app.last_input;
  return app.caret_shown || app.editor.anchor != app.editor.caret || idle >= std::chrono::seconds(60);
}

bool caret_drawn(const App& app) { return caret_placed(app) && caret_blink_shown(app); }

std::optional<CaretRect> caret_box(const App& app) {
  const Editor& e = app.editor;
  if (caret_hidden_by_panels(app)) return std::nullopt;
  // A title field being edited takes precedence over the script's own caret, here and in
  // editor_area_input.
  if (const auto range = title_field_range(app)) {
    if (range->first != range->second) return std::nullopt;
    return locate::title_field_caret_rect(app.layout, app.title_editing->field, range->first);
  }
  if (e.anchor != e.caret) return std::nullopt;
  // Where a line wraps, one offset is both the end of a line and the start of the next. The cached
  // affinity picks the upper line, but only while the cache belongs to the present caret position;
  // after a move it is ignored.
  const bool upstream = e.visual_cache && e.visual_cache->second && e.visual_cache->first == e.caret;
  return locate::caret_rect_with_affinity(app.layout, e.caret.block, e.caret.offset,
                                          upstream ? Affinity::Upstream : Affinity::Downstream);
}

bool blocking_panel_open(const App& app) {
  // Focus mode counts here although it is no panel: floating_layers drops both bars on this
  // answer.
  return app.focus_mode || app.settings_open || app.ai_settings_open || app.about_open || app.versions_panel ||
         app.keywords_open || app.title_field_style_open || app.export_open || app.checks_open ||
         app.scene_note_block || app.alternates_block || app.comment_composer || app.rename_box ||
         app.shortcuts_open || app.guide_open || app.starting_points_open;
}

bool back_to_writing_shown(const App& app) {
  // Side 2 means the caret is in view. The position stored in caret_left_view must still equal the
  // caret, so moving the caret takes the pill away.
  return main::caret_offscreen_side(app) != 2 && app.caret_left_view == app.editor.caret && app.list_drag == 2 &&
         app.page_drag == 2;
}

PagesViewInput editor_area_input(const App& app, const PagesGeometry& g) {
  PagesViewInput in;
  const Editor& e = app.editor;
  // Selection and caret exclude each other. A selection is passed on even while a panel hides the
  // caret; the caret has to pass caret_placed first.
  if (const auto range = title_field_range(app)) {
    if (range->first != range->second)
      in.selection = locate::title_field_selection_rects(app.layout, app.title_editing->field, range->first,
                                                         range->second);
    else if (caret_placed(app))
      in.caret = caret_box(app);
  } else if (e.anchor != e.caret) {
    // The anchor may lie after the caret, and the rectangles are asked for in document order.
    const TextPos a = std::min(e.anchor, e.caret), b = std::max(e.anchor, e.caret);
    in.selection = locate::selection_rects(app.layout, a.block, a.offset, b.block, b.offset);
  } else if (caret_placed(app)) {
    in.caret = caret_box(app);
  }
  in.reading_block = reading_line(app);
  if (app.find_mode != 2) in.find_matches = visible_match_rects(app.find_matches, g.window, MarkerGeometry(app.layout)).all();
  // The script's language, not the interface's, decides the marker side. On a page 600 points wide
  // comment markers stand at 570, or at 30 in an Urdu script.
  const bool urdu = e.script.settings.language == Language::Urdu;
  const float page_w = app.layout.page_width;
  in.scene_note_markers = scene_note_markers(app, g.window);
  in.comment_markers =
      collect_comment_markers(e.script.blocks, g.window, app.layout, urdu ? comment_inset : page_w - comment_inset);
  in.alternates_markers = collect_alternate_markers(e.script.blocks, g.window, app.layout,
                                                    urdu ? alternate_inset : page_w - alternate_inset, urdu);
  // Typewriter mode leaves half the viewport free under the last page, so the last lines can still
  // scroll up towards the middle. A viewport of 800 gives 400, and one under 64 keeps the usual
  // 32.
  in.bottom_padding = app.typewriter ? std::max(app.viewport_height * 0.5f, 32.0f) : 32.0f;
  in.page_width = g.page_width;
  in.page_height = g.page_height;
  in.scale = g.scale;
  in.urdu = urdu;
  return in;
}

gui::Element view_editor_area(const App& app) {
  const PagesGeometry g = pages_geometry(app);
  std::vector<gui::Element> layers;
  // The pages go in first and so lie under every floating layer.
  layers.push_back(pages_view(app, editor_area_input(app, g), app.window_width));
  for (gui::Element& layer : floating_layers(app, g)) layers.push_back(std::move(layer));
  gui::Stack stack(std::move(layers));
  stack.width(gui::Length::fill()).height(gui::Length::fill());
  gui::Container area{gui::Element(std::move(stack))};
  area.width(gui::Length::fill()).height(gui::Length::fill());
  return area;
}

}  // namespace qirt::view
