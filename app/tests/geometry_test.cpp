/*
 * Checks the arithmetic that places, tints and draws script pages in a window. The first tests
 * pass plain numbers to the zoom, tint, band and range functions, or set the window, scroll and
 * zoom of an App by hand. RasterTest then follows pages through drawing: the scroll position picks
 * a range of pages, those pages hold a raster, and dirty band flags tell the next rendering which
 * rows to draw again. Setting a field of App draws nothing by itself, so a render, zoom or
 * relayout call has to follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/editing/jumps.hpp"
#include "app/state/geometry.hpp"
#include "app/state/raster_cache.hpp"
#include "support/fixture.hpp"
#include "support/tasks.hpp"

namespace qirt {
namespace {

// The wanted zoom is held to at least 0.5 and to the zoom at which the page width fits the window.
// A page of 612 points is 612 × 4/3 = 816 pixels wide and the margins take 96, so a window of 300
// leaves 204 / 816 = 0.25, and the floor wins over the fit. A NaN zoom gives the fit, and a page
// width of 0 leaves the zoom as asked.
TEST(EffectiveZoom, FitsThePageWidthAndClamps) {
  struct Case {
    float zoom, window, page_points, expected;
  };
  const Case cases[] = {
      {1.25f, 900, 612, 0.98f},  // floor(804 / 816 × 100) / 100
      {0.9f, 900, 612, 0.9f},
      {2.0f, 90, 612, 2.0f},     // narrower than the margins: no fit bound
      {0.2f, 90, 612, 0.5f},
      {1.0f, 300, 612, 0.5f},    // the fit is below the floor
      {std::nanf(""), 900, 612, 0.98f},
      {1.0f, 900, 0, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(main::effective_zoom(c.zoom, c.window, c.page_points), c.expected) << c.zoom << " in " << c.window;
}

TEST(Zoom, SetZoomClampsAndKeepsTheViewSteady) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  // Wide enough that the upper limit of 3 is met before the page width stops fitting.
  app.window_width = 4000;
  (void)main::set_zoom(app, 5);
  EXPECT_EQ(app.zoom, 3.0f);
  (void)main::set_zoom(app, 0.1f);
  EXPECT_EQ(app.zoom, 0.5f);
  (void)main::set_zoom(app, 1.0f);
  app.scroll_y = 1200;
  int operations = 0;
  (void)testing::emitted(main::set_zoom(app, 2.0f), &operations);
  // The scroll offset grows with the zoom, 1200 × 2.0 / 1.0 = 2400, so the same text stays in
  // view.
  EXPECT_FLOAT_EQ(app.scroll_y, 2400);
  EXPECT_EQ(operations, 1) << "one scroll of the pages";
  EXPECT_TRUE(main::set_zoom(app, 2.0f).is_none()) << "no change, no task";
}

TEST(PageStride, PagesStackWithTheirGaps) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.window_width = 4000;
  app.zoom = 1;
  // The page height in points times 4/3 gives pixels, and the gap of 32 is added after. For a
  // height of 792 the stride is 1056 + 32 = 1088, and page 3 starts at 3 × 1088 + 32 = 3296, since
  // a gap also lies above page 0.
  const float stride = 4.0f / 3.0f * app.layout.page_height + 32;
  EXPECT_FLOAT_EQ(main::page_stride(app), stride);
  EXPECT_FLOAT_EQ(main::page_top(app, 0), 32);
  EXPECT_FLOAT_EQ(main::page_top(app, 3), stride * 3 + 32);
}

TEST(PageTint, ByAppearance) {
  struct Case {
    std::uint8_t appearance;
    bool night_page, system_light, tinted;
    Rgb paper;
  };
  // Appearance 3 gives the sepia paper even with night_page off; 2 gives the dark paper only with
  // night_page on; 0 also needs system_light off; 1 gives no tint.
  const Rgb dark{0x2A, 0x29, 0x27}, sepia{0xF8, 0xF0, 0xDE};
  const Case cases[] = {
      {2, true, false, true, dark},   {2, false, false, false, {}}, {3, false, true, true, sepia},
      {0, true, false, true, dark},   {0, true, true, false, {}},   {0, false, false, false, {}},
      {1, true, false, false, {}},
  };
  for (const Case& c : cases) {
    PageTint t = main::page_tint_for(c.appearance, c.night_page, c.system_light);
    EXPECT_EQ(t.on, c.tinted) << int(c.appearance) << c.night_page << c.system_light;
    if (c.tinted) {
      EXPECT_EQ(t.paper, c.paper);
    }
  }
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.appearance = 3;
  main::apply_page_tint(app);
  ASSERT_TRUE(app.renderer.page_colours);
  EXPECT_EQ(app.renderer.page_colours->ink, (Rgb{0x2E, 0x23, 0x17}));
  // Going back to an untinted appearance has to clear the colours set before, or the pages would
  // keep the sepia ink.
  app.appearance = 1;
  main::apply_page_tint(app);
  EXPECT_FALSE(app.renderer.page_colours);
}

TEST(CurrentPage, CaretPageOrTheTopThird) {
  testing::ManualClock clock;
  std::string long_script;
  for (int i = 0; i < 40; ++i) long_script += "INT. ROOM " + std::to_string(i) + " - DAY\n\nA long quiet moment passes here.\n\n";
  App app = testing::app_with_script(clock, long_script);
  app.window_width = 4000;
  app.viewport_height = 900;
  ASSERT_GT(app.layout.pages.size(), 3u);
  app.scroll_y = 0;
  EXPECT_EQ(main::current_page(app), 0u) << "the caret is in view on the first page";
  // With a stride of 1088, the point a third down the viewport is 2720 + 300 = 3020, which lies
  // between 2 × 1088 and 3 × 1088, so on page index 2.
  app.scroll_y = main::page_stride(app) * 2.5f;
  EXPECT_EQ(main::current_page(app), 2u) << "caret off screen: the page under the first third";
  app.scroll_y = 1e9f;
  EXPECT_EQ(main::current_page(app), app.layout.pages.size() - 1);
}

TEST(GoToPage, ByPrintedNumber) {
  testing::ManualClock clock;
  std::string text = "Title: Tea\nAuthor: Someone\n\n";
  for (int i = 0; i < 60; ++i) text += "INT. ROOM " + std::to_string(i) + " - DAY\n\nA long quiet moment passes here.\n\n";
  App app = testing::app_with_script(clock, text);
  ASSERT_EQ(app.layout.pages[0].number, 0u) << "a title page";
  std::size_t index = 0;
  for (; index < app.layout.pages.size(); ++index)
    if (app.layout.pages[index].number == 2) break;
  ASSERT_LT(index, app.layout.pages.size());
  Task t = main::go_to_page(app, 2);
  EXPECT_FALSE(t.is_none());
  // The scroll target is the page's slot, without the 32 that page_top adds, so the gap above the
  // page stays in view.
  EXPECT_FLOAT_EQ(app.scroll_y, main::page_stride(app) * static_cast<float>(index));
  EXPECT_EQ(main::current_page(app), index);
  EXPECT_TRUE(main::go_to_page(app, 999).is_none());
}

TEST(RasterBands, RowsPerBand) {
  // An eighth of 1000 rows is 125, but the first seven bands take 124 each and the last takes the
  // 132 left over. With fewer rows than bands the first seven are empty and the last holds the
  // whole page, so no row is left out.
  auto rows = main::band_rows(1000);
  EXPECT_EQ(rows[0], (main::BandRows{0, 124}));
  EXPECT_EQ(rows[6], (main::BandRows{744, 868}));
  EXPECT_EQ(rows[7], (main::BandRows{868, 1000}));
  auto tiny = main::band_rows(7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(tiny[i].first, tiny[i].end) << i;
  EXPECT_EQ(tiny[7], (main::BandRows{0, 7}));
}

TEST(RasterBands, VisibleRangeWithOnePageBelow) {
  // Both ends of the range are inclusive. The viewport ends at 1500, on page 1, and the range runs
  // on to 3; with two pages it is cut at index 1. Scrolled to 5032 the viewport ends at 5532, on
  // page 5, which gives 5 to 7.
  EXPECT_EQ(main::visible_pages(0, 1500, 1000, 10), (main::PageRange{0, 3}));
  EXPECT_EQ(main::visible_pages(0, 1500, 1000, 2), (main::PageRange{0, 1}));
  EXPECT_EQ(main::visible_pages(5032, 500, 1000, 10), (main::PageRange{5, 6 + 1}));
  // With no pages first lies above last, so a loop over the inclusive range does nothing; 0 to 0
  // would name a page that is not there.
  EXPECT_GT(main::visible_pages(0, 100, 1000, 0).first, main::visible_pages(0, 100, 1000, 0).last);
}

// The clock is declared before app because members are initialised in that order and the lambda
// uses it. Invalidating the rasters also draws the pages in view, so the tests can read them
// without rendering first.
struct RasterTest : ::testing::Test {
  testing::ManualClock clock;
  App app = [this] {
    std::string text;
    for (int i = 0; i < 80; ++i) text += "INT. ROOM " + std::to_string(i) + " - DAY\n\nA long quiet moment passes here.\n\n";
    App a = testing::app_with_script(clock, text);
    a.window_width = 4000;
    a.viewport_height = 800;
    a.scroll_y = 0;
    for (auto& entry : a.pages) entry.raster.reset();  // drawn afresh at this size
    main::invalidate_page_rasters(a);
    return a;
  }();
};

TEST_F(RasterTest, OnlyVisiblePagesAreDrawnAtTheirScale) {
  ASSERT_GT(app.pages.size(), 4u);
  const main::PageRange range = main::visible_pages(0, 800, main::page_stride(app), app.pages.size());
  for (std::size_t i = 0; i < app.pages.size(); ++i) {
    const bool drawn = i >= range.first && i <= range.last;
    EXPECT_EQ(app.pages[i].raster != nullptr, drawn) << i;
  }
  const auto& r = *app.pages[0].raster;
  EXPECT_EQ(r.width, static_cast<std::uint32_t>(std::ceil(app.layout.page_width * main::raster_scale(app))));
  EXPECT_EQ(r.version, r.oldest_version);
  EXPECT_TRUE(r.updates.empty());
}

TEST_F(RasterTest, DirtyBandsRedrawnWhereTheyLieAndListCapped) {
  std::shared_ptr<const gui::PageRaster> held = app.pages[0].raster;  // as the page primitive holds it
  const std::uint64_t before = held->version;
  const std::size_t listed_before = held->updates.size();
  const auto rows = main::band_rows(held->height);
  // A band drawn again as it was changes nothing.
  app.pages[0].dirty_bands[3] = true;
  main::render_visible_pages(app);
  EXPECT_EQ(app.pages[0].raster, held);
  EXPECT_EQ(held->version, before) << "nothing to write";
  // An item wholly inside band 3 moved across: that band's rows change.
  const float scale = main::raster_scale(app);
  DisplayItem* inside = nullptr;
  for (DisplayItem& item : app.layout.pages[0].items) {
    const ShapedText& text = *app.layout.layouts[item.layout];
    // The 40 rows of slack on each side leave room for ink that reaches past the line box. Without
    // them the moved item could change rows of a neighbouring band that is not marked dirty.
    const float top = (text.line(item.first_line).top + item.y) * scale - 40;
    const float bottom = (text.line(item.end_line - 1).bottom + item.y) * scale + 40;
    if (top >= float(rows[3].first) && bottom <= float(rows[3].end)) inside = &item;
  }
  ASSERT_TRUE(inside);
  inside->x += 12;
  app.pages[0].dirty_bands[3] = true;
  main::render_visible_pages(app);
  EXPECT_EQ(app.pages[0].raster.get(), held.get()) << "a shared raster takes its changed rows where it lies";
  EXPECT_GT(held->version, before);
  const auto& listed = app.pages[0].raster->updates;
  ASSERT_GT(listed.size(), listed_before);
  for (std::size_t i = listed_before; i < listed.size(); ++i) {
    EXPECT_TRUE(listed[i].exact) << "rows found changed";
    EXPECT_GE(listed[i].first_row, rows[3].first);
    EXPECT_LE(listed[i].end_row, rows[3].end);
  }
  held.reset();
  // Each drawing lists the rows it drew: the item moved back and forth.
  for (int i = 0; i < 64; ++i) {
    // The item moves on each pass, so each drawing differs from the last and lists an update; a
    // redraw without a move would list nothing.
    inside->x += i % 2 ? 1.0f : -1.0f;
    app.pages[0].dirty_bands[3] = true;
    main::render_visible_pages(app);
  }
  const auto& r = *app.pages[0].raster;
  // At least one update was listed before the loop, so 64 more overflow the list and the oldest
  // go. If the front update has version 10, oldest_version is 9, the state from which the listed
  // updates lead up to the current one.
  EXPECT_EQ(r.updates.size(), 64u);
  EXPECT_EQ(r.oldest_version, r.updates.front().version - 1) << "the dropped update's generation";
}

// Scrolling through a long script keeps the images of the pages drawn (those
// on screen and the two below) and lets the rest go; a page scrolled back to
// is drawn whole again, to the same pixels.
TEST_F(RasterTest, ScrollingThroughKeepsOnlyThePagesDrawn) {
  const float stride = main::page_stride(app);
  ASSERT_GT(app.pages.size(), 6u);
  const std::vector<std::uint8_t> first_page = app.pages[0].raster->pixels;
  for (std::size_t at = 0; at < app.pages.size(); ++at) {
    app.scroll_y = stride * static_cast<float>(at);
    main::render_visible_pages(app);
    const main::PageRange range = main::visible_pages(app.scroll_y, 800, stride, app.pages.size());
    for (std::size_t i = 0; i < app.pages.size(); ++i)
      ASSERT_EQ(app.pages[i].raster != nullptr, i >= range.first && i <= range.last)
          << "page " << i << " scrolled to page " << at;
  }
  app.scroll_y = 0;
  main::render_visible_pages(app);
  ASSERT_TRUE(app.pages[0].raster);
  EXPECT_TRUE(app.pages[0].raster->updates.empty()) << "drawn whole again";
  EXPECT_TRUE(app.pages[0].raster->pixels == first_page) << "the page scrolled back to draws as it did";
}

TEST_F(RasterTest, ZoomRedrawsWholePagesAtTheNewSize) {
  const std::uint32_t width = app.pages[0].raster->width;
  (void)main::set_zoom(app, 2.0f);
  // set_zoom draws the visible pages itself, so the new width shows without a render call.
  EXPECT_GT(app.pages[0].raster->width, width);
  EXPECT_TRUE(app.pages[0].raster->updates.empty());
}

TEST_F(RasterTest, EditMarksOnlyChangedBands) {
  std::vector<std::array<bool, bands_per_page>> before;
  // Pages out of view may be dirty already, so the flags are kept in order to count only those the
  // edit sets.
  for (const auto& entry : app.pages) before.push_back(entry.dirty_bands);
  ASSERT_FALSE(before[0][0]) << "the visible first page is drawn";
  // Same length, so nothing moves: only the band of that line changes.
  editor::replace_in_block(app.editor, 1, 0, app.editor.script.blocks[1].text.size(), "A long quiet moment passes HERE.");
  // Scrolled past every page, so the relayout's redraw does not clear the flags it sets.
  app.scroll_y = 1e6f;
  main::relayout_document(app);
  std::size_t newly_dirty = 0;
  for (std::size_t p = 0; p < app.pages.size(); ++p)
    for (std::size_t b = 0; b < bands_per_page; ++b) newly_dirty += app.pages[p].dirty_bands[b] && !before[p][b] ? 1 : 0;
  EXPECT_GE(newly_dirty, 1u);
  EXPECT_LE(newly_dirty, 3u) << "only the bands around the changed line";
  EXPECT_FALSE(app.pages[0].dirty_bands[7]) << "the foot of the first page is untouched";
}

}  // namespace
}  // namespace qirt
