// After each edit only the bands whose lines changed are drawn again; the
// page images on screen must still be exactly what drawing the pages afresh
// gives.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/editing/after_edit.hpp"
#include "app/shell/geometry.hpp"
#include "app/shell/raster_cache.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/render/render.hpp"

namespace qirt {
namespace {

using namespace testing;

std::string mixed_script() {
  std::string text = "INT. HOUSE - DAY\n\n";
  for (int i = 0; i < 120; ++i) {
    text += "Line number " + std::to_string(i) + " of the action, long enough to wrap once it grows a little.\n\n";
    if (i % 7 == 3) text += "ZARA\nیہ مکالمہ نمبر " + std::to_string(i) + " ہے، اور یہ ذرا لمبا ہے۔\n\n";
    if (i % 25 == 24) text += "EXT. STREET - NIGHT\n\n";
  }
  return text;
}

struct Edit {
  const char* name;
  std::function<void(Editor&)> apply;
};

// The pages on screen, each compared with a page drawn from scratch.
void expect_screen_drawn_afresh(const App& app, const char* step) {
  const main::PageRange range =
      main::visible_pages(app.scroll_y, app.viewport_height, main::page_stride(app), app.pages.size());
  ASSERT_LE(range.first, range.last) << step;
  const float scale = main::raster_scale(app);
  for (std::size_t p = range.first; p <= range.last; ++p) {
    const PageEntry& entry = app.pages[p];
    ASSERT_TRUE(entry.raster) << step << ", page " << p;
    for (bool dirty : entry.dirty_bands) EXPECT_FALSE(dirty) << step << ", page " << p;
    auto fresh = render::render_page(app.renderer, app.layout, p, scale);
    ASSERT_TRUE(fresh.ok()) << step;
    ASSERT_EQ(entry.raster->width, fresh->width) << step;
    ASSERT_EQ(entry.raster->height, fresh->height) << step;
    EXPECT_TRUE(entry.raster->pixels == fresh->pixels) << step << ": page " << p << " differs from a fresh drawing";
  }
}

TEST(BandRedraw, PagesOnScreenAfterEachEditEqualPagesDrawnAfresh) {
  ManualClock clock;
  App app = app_with_script(clock, mixed_script());
  ASSERT_GT(app.layout.pages.size(), 6u);
  app.viewport_height = 900;
  const std::size_t action = 9;  // an action line on the first page
  ASSERT_EQ(app.editor.script.blocks[action].kind, BlockKind::Action);
  std::size_t urdu = 0;
  for (std::size_t i = 0; i < app.editor.script.blocks.size() && !urdu; ++i)
    if (app.editor.script.blocks[i].kind == BlockKind::Dialogue) urdu = i;
  const std::vector<Edit> edits = {
      {"a letter typed", [&](Editor& e) { editor::move_caret_to(e, action, 4, false), editor::type_text(e, "x"); }},
      {"letters until the line wraps", [&](Editor& e) { editor::type_text(e, " and then some more words here"); }},
      {"an Urdu word", [&](Editor& e) { editor::move_caret_to(e, urdu, 6, false), editor::type_text(e, "سلام "); }},
      {"a block split", [&](Editor& e) { editor::move_caret_to(e, action, 10, false), editor::split_block(e); }},
      {"two blocks joined", [&](Editor& e) { editor::delete_backward(e); }},
      {"lines pasted", [&](Editor& e) { editor::insert_lines(e, "one\ntwo\nthree"); }},
      {"blocks deleted across pages",
       [&](Editor& e) { editor::set_selection(e, action + 2, 3, action + 60, 2), editor::delete_selection(e); }},
      {"undone", [&](Editor& e) { editor::undo(e); }},
      {"a kind changed", [&](Editor& e) { editor::move_caret_to(e, action, 0, false), editor::set_kind(e, BlockKind::Character); }},
      {"a letter far down", [&](Editor& e) { editor::move_caret_to(e, e.script.blocks.size() - 3, 2, false), editor::type_text(e, "z"); }},
      {"undone again", [&](Editor& e) { editor::undo(e); }},
  };
  for (const Edit& edit : edits) {
    const editing::EditMark before = editing::mark(app);
    edit.apply(app.editor);
    (void)editing::after_edit(app, before);
    expect_screen_drawn_afresh(app, edit.name);
  }
}

}  // namespace
}  // namespace qirt
