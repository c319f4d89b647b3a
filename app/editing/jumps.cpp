/*
 * Moves the caret, the selection or the scroll offset to a chosen place and redraws what is then
 * in view. The functions change App at once and return the scrolling as a Task, or an empty Task
 * when there is nowhere to go. Where they scroll the pages, app.scroll_y holds the wanted offset:
 * the visible pages are rendered first, then scroll_pages_to gets that same offset.
 */
#include "app/editing/jumps.hpp"

#include <algorithm>

#include "app/editing/after_edit.hpp"
#include "app/editing/caret_scroll.hpp"
#include "app/panels/overlays.hpp"
#include "app/state/geometry.hpp"
#include "app/state/raster_cache.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::editing {

Task center_caret(App& app) { return main::scroll_caret_to_fraction(app, 0.5f); }

Task go_to_block(App& app, std::uint64_t block) {
  // Tested before any screen is left, so a stale block number changes nothing.
  if (block >= app.editor.script.blocks.size()) return Task::none();
  // The block is shown on the pages, whatever screen covered them.
  main::leave_screens(app);
  editor::move_caret_to(app.editor, block, 0, false);
  app.completions.reset();
  main::render_visible_pages(app);
  Task back = main::scroll_pages_to(app.scroll_y);
  return batch({std::move(back), keep_caret_visible(app)});
}

}  // namespace qirt::editing

namespace qirt::main {

Task leave_report_screen(App& app) {
  if (!app.report_open) return Task::none();
  app.report_open = false;
  render_visible_pages(app);
  return scroll_pages_to(app.scroll_y);
}

Task open_report_screen(App& app) {
  close_overlays(app);
  // Scope 2 makes the board key stage pass keys on, so the board no longer takes them.
  app.board_scope = 2;
  app.board_selection_moved = false;
  app.hovered_board_card.reset();
  app.comparison.reset();
  app.comparison_open = false;
  app.home.reset();
  app.caret_left_view.reset();
  app.completions.reset();
  app.report_open = true;
  return gui::task::scroll_to<Message>(gui::WidgetId("report"), gui::AbsoluteOffset{std::nullopt, 0.0f});
}

Task go_to_page(App& app, std::uint32_t number) {
  close_overlays(app);
  const auto& pages = app.layout.pages;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Pages numbered 0 are skipped, so asking for 0 finds nothing.
    if (pages[i].number == 0 || pages[i].number != number) continue;
    auto lines = locate::page_lines(app.layout, i);
    if (!lines.empty()) {
      auto at = locate::offset_at_x_in_line(app.layout, lines.front(), lines.front().x);
      // Anchor and caret move together, which drops any selection.
      app.editor.anchor = app.editor.caret = TextPos{at.block, at.offset};
    }
    // Uses the index, not the printed number: index 3 with a stride of 900 scrolls to 2700.
    app.scroll_y = std::max(0.0f, page_stride(app) * static_cast<float>(i));
    render_visible_pages(app);
    return scroll_pages_to(app.scroll_y);
  }
  return Task::none();
}

Task go_to_next_line_of(App& app, std::string_view character) {
  const std::string wanted = text::to_lower(character);
  const SharedCharacterStats stats = editor::character_stats(app.editor);
  const auto found = std::find_if(stats->begin(), stats->end(),
                                  [&](const stats::CharacterStats& c) { return text::to_lower(c.name) == wanted; });
  if (found == stats->end() || found->cue_blocks.empty()) return Task::none();
  const auto& lines = found->cue_blocks;
  // Needs cue_blocks in ascending order. With cues 4, 12 and 30, a caret in block 12 goes to 30,
  // and one in 30 wraps to 4.
  const auto next = std::upper_bound(lines.begin(), lines.end(), app.editor.caret.block);
  const std::size_t block = next != lines.end() ? *next : lines.front();
  const auto& blocks = app.editor.script.blocks;
  if (block >= blocks.size()) return Task::none();
  const editing::EditMark before = editing::mark(app);
  editor::move_caret_to(app.editor, block, 0, false);
  editor::move_caret_to(app.editor, block, blocks[block].text.size(), true);
  return editing::after_edit(app, before);
}

}  // namespace qirt::main
