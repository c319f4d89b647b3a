// The input-method fallback, the preedit's size and selected range, the editor
// content's visual lines, and how pages are written and drawn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/text_editor.hpp"

namespace qirt::gui {
namespace {

using namespace testing;
using ::testing::ElementsAre;

// The field's enabled request wins whether it comes before or after the fallback. A disabled
// request does not push the fallback aside, but it is kept when it stands alone, which differs
// from no request at all.
TEST(Shell, FallbackInputMethodLosesToAnEnabledRequestInEitherOrder) {
  const auto fallback = InputMethodRequest::enabled_at({1, 1, 1, 10});
  const auto field = InputMethodRequest::enabled_at({50, 5, 1, 20}, InputMethodRequest::Purpose::Secure);
  const auto off = InputMethodRequest::disabled();
  struct Step {
    bool is_fallback;
    InputMethodRequest request;
  };
  struct Case {
    std::vector<Step> steps;
    std::optional<InputMethodRequest> expected;
  };
  const std::vector<Case> cases = {
      {{{true, fallback}, {false, field}}, field},
      {{{false, field}, {true, fallback}}, field},
      {{{true, fallback}, {false, off}}, fallback},
      {{{false, off}, {true, fallback}}, fallback},
      {{{false, off}}, off},
      {{}, std::nullopt},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // A new shell for each case, so that no request is carried over from the case before.
    Shell shell;
    for (const Step& s : cases[i].steps) {
      if (s.is_fallback) shell.request_input_method_fallback(s.request);
      else shell.request_input_method(s.request);
    }
    EXPECT_EQ(shell.input_method(), cases[i].expected) << "case " << i;
  }
}

TEST(Preedit, SelectedRangeSpansItsClusters) {
  auto p = fonts()->layout(ParagraphSpec::plain("abc", Font{}, 20));
  auto clusters = p->first_line_clusters();
  ASSERT_EQ(clusters.size(), 3u);
  // The selected range is in bytes: 1 to 2 is the "b", so the span runs from the left edge of the
  // second cluster to its right edge.
  auto span = preedit_selection_span(*p, Preedit{"abc", std::pair<size_t, size_t>{1, 2}, std::nullopt});
  ASSERT_TRUE(span);
  EXPECT_FLOAT_EQ(span->first, clusters[1].x);
  EXPECT_FLOAT_EQ(span->second, clusters[1].x + clusters[1].width);
  // An empty range marks a place, not a selection, and gives no span, just like a missing range.
  EXPECT_FALSE(preedit_selection_span(*p, Preedit{"abc", std::pair<size_t, size_t>{2, 2}, std::nullopt}));
  EXPECT_FALSE(preedit_selection_span(*p, Preedit{"abc", std::nullopt, std::nullopt}));
  // Both out of bounds and backwards: 9 lies past the three bytes of the text and the start comes
  // after the end, yet a span is still returned.
  EXPECT_TRUE(preedit_selection_span(*p, Preedit{"abc", std::pair<size_t, size_t>{9, 0}, std::nullopt}));  // clamped
}

// Asks for the input method at a fixed caret with a composition of a given size.
class SizedPreedit : public Widget {
 public:
  explicit SizedPreedit(std::optional<float> size) : size_(size) {}
  Sizing size() const override { return {Length::fill(), Length::fill()}; }
  // Takes all the room it is offered and draws nothing itself, so dark pixels in the window come
  // from the composition.
  Node layout(Tree&, TextSystem&, const Limits& l) override { return Node(l.max()); }
  void draw(const Tree&, WidgetRenderer&, const Theme&, const TextStyle&, Layout, Cursor, const Rectangle&) const override {}
  // The request is made again on each event that arrives, whatever the event is, and the event
  // itself is left unhandled.
  EventStatus update(Tree&, const Event&, Layout, Cursor, TextSystem&, Clipboard&, Shell& shell, const Rectangle&) override {
    auto request = InputMethodRequest::enabled_at({20, 100, 1, 20});
    request.preedit = Preedit{"HHHH", std::pair<size_t, size_t>{0, 2}, size_};
    shell.request_input_method(request);
    return EventStatus::Ignored;
  }

 private:
  std::optional<float> size_;
};

TEST(Preedit, DrawnAtTheSizeTheWidgetGave) {
  auto dark_rows = [](std::optional<float> size) {
    auto h = launch({[size](const AppState&) -> Element { return SizedPreedit(size); }});
    // The widget makes its request in update(), so an event is sent through before the frame is
    // read.
    h->send(move(5, 5));
    Screenshot s = h->frame();
    int rows = 0;
    // Counts the rows from 40 to 179 that hold a dark pixel. Columns begin at 21 because the caret
    // is 1 px wide at x 20 and would otherwise add its own 20 rows.
    for (int y = 40; y < 180; ++y) {
      bool dark = false;
      for (int x = 21; x < 200 && !dark; ++x)
        dark = Headless::pixel(s, static_cast<float>(x), static_cast<float>(y)).r < 0.3f;
      rows += dark;
    }
    return rows;
  };
  int small = dark_rows(std::nullopt), large = dark_rows(40.f);
  EXPECT_GT(small, 5);
  // The same letters at 40 px must cover clearly more rows than at the size used when none is
  // given.
  EXPECT_GT(large, small + 10);
}

TEST(EditorContent, VisualLinesAfterLayoutAndScroll) {
  TextEditorContent c("one\ntwo words that wrap somewhere\nthree");
  // Visual lines and their width come from layout(), so both are empty until it has run.
  EXPECT_TRUE(c.visual_lines().empty());
  EXPECT_FALSE(c.layout_width());
  c.layout(*fonts(), EditorLayoutSettings{{90, 400}, Font{}, 16, LineHeight::relative(1.3f), Wrapping::Word});
  EXPECT_EQ(c.layout_width(), 90.f);
  auto lines = c.visual_lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front().line, 0u);
  EXPECT_EQ(lines.front().top, 0.f);
  EXPECT_EQ(lines[1].line, 1u);
  EXPECT_EQ(lines[2].line, 1u);  // the long line wrapped
  EXPECT_EQ(lines.back().line, 2u);
  // Each line begins where the one above it ends, with no gap to fall between.
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_FLOAT_EQ(lines[i].top, lines[i - 1].top + lines[i - 1].height);
  EXPECT_EQ(lines[0].clusters.size(), 3u);
  EXPECT_EQ(lines[0].clusters[2].end, 3u);
  EXPECT_EQ(lines[2].clusters.front().start, lines[1].clusters.back().end);  // offsets in the logical line
  c.perform(action::Scroll{1});
  auto scrolled = c.visual_lines();
  // Tops are measured from the top of the view: one line of scrolling brings the second line to 0.
  // The first is still listed, at minus its own height.
  EXPECT_FLOAT_EQ(scrolled[1].top, 0.f);
  EXPECT_FLOAT_EQ(scrolled[0].top, -lines[0].height);
}

// Makes an opaque white page of four bytes per pixel with one black row and one black column, so
// that a shift or blur by a single pixel shows. The page must be more than 31 wide and 11 high, or
// the stripes would be written outside their rows or the buffer. With oldest_version equal to
// version and no updates, it offers no history to update from.
std::shared_ptr<PageRaster> striped_page(uint32_t w, uint32_t h, uint64_t version) {
  auto r = std::make_shared<PageRaster>();
  r->width = w, r->height = h, r->version = r->oldest_version = version;
  r->pixels.assign(static_cast<size_t>(w) * h * 4, 255);
  for (uint32_t x = 0; x < w; ++x) {  // one black row at 11
    // Sets three colour bytes and leaves the fourth, alpha, at 255. At a width of 200 the row
    // starts at byte 11 * 200 * 4 = 8800.
    uint8_t* p = &r->pixels[(11u * w + x) * 4];
    p[0] = p[1] = p[2] = 0;
  }
  for (uint32_t y = 0; y < h; ++y) {  // and one black column at 31
    uint8_t* p = &r->pixels[(static_cast<size_t>(y) * w + 31) * 4];
    p[0] = p[1] = p[2] = 0;
  }
  return r;
}

// Shared between a test and its view, which reads it each time it is built; a test can thus swap
// the page while the window is running.
struct ShownPage {
  std::shared_ptr<const PageRaster> page;
  float x = 0, size = 100;
};

std::unique_ptr<Headless> show_page(std::shared_ptr<ShownPage> shown, float device_scale) {
  Program<AppState, Msg> p;
  p.boot = [] { return std::pair{AppState{}, Task<Msg>::none()}; };
  p.update = [](AppState&, Msg) { return Task<Msg>::none(); };
  p.view = [shown](const AppState&) -> Element {
    // The 5 is the page's key in the cache and comes back as the first number of each logged
    // write.
    return container(page_image(5, shown->page).width(Length::fixed(shown->size)).height(Length::fixed(shown->size)))
        .padding(Padding{0, 0, 0, shown->x});
  };
  auto h = Headless::start(p, fonts(), {{300, 200}, device_scale, {}});
  // Logging is turned on before the first frame, so that the first upload is recorded too.
  h->cache().log_page_writes(true);
  return h;
}

// 200 raster pixels are shown at 100 px on a scale of 2, which makes 200 device pixels: one for
// one, with nothing to resample.
TEST(PageDrawing, CopiedUntransformedAtOneRasterPixelPerDevicePixel) {
  auto shown = std::make_shared<ShownPage>();
  shown->page = striped_page(200, 200, 1);
  // 10.3 * 2 = 20.6, which rounds to device column 21.
  shown->x = 10.3f;  // snapped to a whole device pixel
  auto h = show_page(shown, 2);
  Screenshot s = h->frame();
  // Turns a device row into window coordinates; the added 0.01 keeps the division from falling
  // into the row before. Window x 60 is raster column 120 - 21 = 99, well away from the black
  // column.
  auto row_dark = [&](int device_row) { return Headless::pixel(s, 60.f, static_cast<float>(device_row) / 2.f + 0.01f).r < 0.1f; };
  // Row 11 of the raster lands on device row 11 alone: no blur into its neighbours.
  EXPECT_TRUE(row_dark(11));
  // Window y 5 and 6 are device rows 10 and 12, the neighbours of the black row 11.
  EXPECT_TRUE(near(Headless::pixel(s, 60.f, 5.f), Color::white));
  EXPECT_TRUE(near(Headless::pixel(s, 60.f, 6.f), Color::white));
  // Column 31 at device column 21 + 31: the page starts on a whole device pixel.
  auto at_column = [&](int device_column) { return Headless::pixel(s, static_cast<float>(device_column) / 2.f + 0.01f, 50); };
  EXPECT_LT(at_column(52).r, 0.1f);
  EXPECT_TRUE(near(at_column(51), Color::white));
  EXPECT_TRUE(near(at_column(53), Color::white));
  // The first frame uploads all 200 rows, given as a start and an end that is not included.
  EXPECT_THAT(h->cache().take_page_writes(), ElementsAre(CairoCache::PageWrite{5, 0, 200}));
}

TEST(PageDrawing, ReplacesWhatLiesUnderIt) {
  auto shown = std::make_shared<ShownPage>();
  auto clear = striped_page(100, 100, 1);
  // Alpha is the last of each pixel's four bytes, hence the start at 3 and the step of 4.
  for (size_t i = 3; i < clear->pixels.size(); i += 4) clear->pixels[i] = 0;  // fully transparent
  shown->page = clear;
  auto h = show_page(shown, 1);
  Screenshot s = h->frame();
  EXPECT_EQ(Headless::pixel(s, 50, 50).a, 0.f);  // the source operator: the window's white is gone
  // x 150 lies beyond the page's 100 px, so the window's own background is untouched there.
  EXPECT_TRUE(near(Headless::pixel(s, 150, 50), Color::white));
}

// The page cache's rules, told by the rows it writes.
TEST(PageDrawing, WritesOnlyTheRowsThePageCacheRulesAllow) {
  using W = CairoCache::PageWrite;
  auto shown = std::make_shared<ShownPage>();
  auto base = striped_page(100, 100, 4);
  base->updates = {{3, 0, 10}};  // an update list on a fresh key still uploads everything
  shown->page = base;
  auto h = show_page(shown, 1);
  // Swaps the page first and then delivers a message, which has the view built again with the new
  // page. Taking the writes also empties the log, so each call returns those of its own frame.
  auto frame_with = [&](std::shared_ptr<PageRaster> r) {
    shown->page = r;
    h->runtime().deliver(Msg("rebuild"));
    h->frame();
    return h->cache().take_page_writes();
  };
  h->frame();
  EXPECT_THAT(h->cache().take_page_writes(), ElementsAre(W{5, 0, 100}));
  h->frame();
  EXPECT_TRUE(h->cache().take_page_writes().empty());  // the same version twice

  auto two = std::make_shared<PageRaster>(*base);
  two->version = 6;
  // An update is a version and a band of rows. The cache already holds version 4, so that band is
  // left out. The bands of 5 and 6 overlap in rows 35 to 39 and are still written separately.
  two->updates = {{4, 90, 95}, {5, 30, 40}, {6, 35, 45}, {6, 50, 50}};
  EXPECT_THAT(frame_with(two), ElementsAre(W{5, 30, 40}, W{5, 35, 45}));  // in list order, the empty band skipped

  auto gap = std::make_shared<PageRaster>(*two);
  // The cache holds version 6, but the list goes back no further than 8, so what changed in
  // between is unknown and the whole page is written.
  gap->version = 9, gap->oldest_version = 8, gap->updates = {{9, 1, 2}};
  EXPECT_THAT(frame_with(gap), ElementsAre(W{5, 0, 100}));  // the list no longer reaches back

  auto older = std::make_shared<PageRaster>(*base);
  // Version 2 is below the 9 now in the cache; its update list cannot lead from there, so it is
  // not used.
  older->version = 2, older->oldest_version = 1, older->updates = {{2, 1, 2}};
  EXPECT_THAT(frame_with(older), ElementsAre(W{5, 0, 100}));  // an older generation under the key

  // Version 10 is newer than the cached 2, but the height went from 100 to 50, so all 50 rows are
  // written.
  EXPECT_THAT(frame_with(striped_page(100, 50, 10)), ElementsAre(W{5, 0, 50}));  // another size
}

}  // namespace
}  // namespace qirt::gui
