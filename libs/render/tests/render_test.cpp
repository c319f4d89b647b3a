/*
 * Renders small hand-built scripts and checks the resulting pixels. Most tests place shaped lines
 * on a blank page, draw it, and then count ink in a rectangle, read single pixels or compare whole
 * buffers. The page drawn by Renderer(0) serves as the reference for strips, in-place rows and
 * drawing on workers, which must match it byte for byte. Positions are given in points, so a test
 * multiplies them by its scale to find the pixels it looks at.
 */
#include "qirt/render/render.hpp"
#include "qirt/render/page_rows.hpp"
#include "qirt/core/workers.hpp"

#include "page_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace qirt::render {
namespace {

using testing::blank_script;
using testing::place;
using testing::shape;

// One RGBA pixel; the defaulted comparison lets a test expect all four channels at once.
struct Px {
  std::uint8_t r, g, b, a;
  bool operator==(const Px&) const = default;
};

// Does no bounds check and assumes RGBA order, so callers stay inside the image and do not pass it
// one in cairo's layout.
Px at(const PageImage& image, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (std::size_t(y) * image.width + x) * 4;
  return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
}

// Pixels darker than mid grey inside a rectangle.
int ink_in(const PageImage& image, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
           std::uint32_t y1) {
  int n = 0;
  // The end coordinates are excluded and clipped to the image, so a generous rectangle is fine.
  // Only red is compared, so bright red or yellow pixels do not count as ink.
  for (std::uint32_t y = y0; y < std::min(y1, image.height); ++y)
    for (std::uint32_t x = x0; x < std::min(x1, image.width); ++x)
      if (at(image, x, y).r < 128) ++n;
  return n;
}

// A one-page script whose single line has its top left at (108, 72) points; at scale 2 a test
// finds it from pixel (216, 144).
TypesetScript one_line(const std::string& text, std::vector<Mark> marks = {}, bool rtl = false) {
  TypesetScript ts = blank_script();
  place(ts, 0, shape(text, std::move(marks), rtl), 108, 72);
  return ts;
}

TEST(Render, WorkerThreadsFollowTheParallelism) {
  EXPECT_EQ(Renderer().worker_threads(), workers::pool_size());
  // A request for 9 threads is held to 4.
  EXPECT_EQ(Renderer(9).worker_threads(), 4);
}

TEST(Render, ImageSizesFollowScaleAndRows) {
  const Renderer renderer(0);
  const TypesetScript ts = blank_script();
  struct Case {
    float scale;
    std::uint32_t first, end;
    std::uint32_t width, height;
  };
  // A Letter page is 612 × 792 points, so scale 2 gives a width of 1224, and rows 10 to 20 give a
  // height of 10 because the end row is excluded.
  const Case cases[] = {
      {1, 0, 792, 612, 792},
      {2, 10, 20, 1224, 10},
      {0, 0, 0, 1, 1},          // a scale of 0 still gives one pixel
      {1, 40, 40, 612, 1},      // first = end: one row
      {1, 50, 40, 612, 1},      // a reversed strip: one row, no underflow
      {1000, 0, 2, 65535, 2},   // a huge scale is clamped, and drawn in tiles
  };
  // The byte count is checked too, so a clamped size must also be the size of the buffer. At 65535
  // pixels the last case is wider than one cairo surface can be.
  for (const Case& c : cases) {
    auto image = render_page_strip(renderer, ts, 0, c.scale, c.first, c.end);
    ASSERT_TRUE(image.ok()) << image.error().text;
    EXPECT_EQ(image->width, c.width) << c.scale;
    EXPECT_EQ(image->height, c.height) << c.scale;
    EXPECT_EQ(image->pixels.size(), std::size_t(c.width) * c.height * 4);
  }
  auto whole = render_page(renderer, ts, 0, 0.5f);
  EXPECT_EQ(whole->width, 306u);
  EXPECT_EQ(whole->height, 396u);
  EXPECT_EQ(render_page(renderer, ts, 0, 0)->height, 1u);
}

TEST(Render, ADegenerateScaleOverTextStillGivesPaper) {
  // Text cannot be drawn through a scale of 0 (or one that is not a number);
  // the page is still the paper, not a failure.
  const TypesetScript ts = one_line("INT. HOUSE - DAY");
  // The highlight lies over the text, so both kinds of drawing meet the degenerate scale.
  Renderer renderer(0);
  renderer.set_highlights({{0, 100, 70, 300, 90}});
  // NaN compares false with everything, so an ordinary range check does not catch it the way it
  // catches 0.
  for (float scale : {0.0f, std::nanf("")}) {
    auto image = render_page(renderer, ts, 0, scale);
    ASSERT_TRUE(image.ok()) << scale << ": " << image.error().text;
    EXPECT_EQ(image->width, 1u);
    EXPECT_EQ(image->height, 1u);
    EXPECT_EQ(at(*image, 0, 0), (Px{255, 255, 255, 255}));
  }
}

TEST(Render, TextIsDrawnAndEveryPixelIsOpaque) {
  const Renderer renderer(2);
  auto image = *render_page(renderer, one_line("INT. HOUSE - DAY"), 0, 1);
  // The first box holds the line at scale 1; the second starts below it and must be empty, so
  // stray ink further down fails the test.
  EXPECT_GT(ink_in(image, 108, 72, 240, 86), 50);
  EXPECT_EQ(ink_in(image, 0, 100, 612, 792), 0);
  // Starts at the first alpha byte and steps a pixel at a time.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) ASSERT_EQ(image.pixels[i], 255);
}

// At scale 1.5 the two lines have their tops at rows 150 and 195, so the strip from 140 to 215
// takes in ink from both. Equality is exact: antialiasing must not depend on where a strip begins
// or how many threads draw it.
TEST(Render, StripsAreRowsOfTheWholePageWhateverTheWorkers) {
  TypesetScript ts = blank_script();
  place(ts, 0, shape("A line of action that runs on.", {{2, 6, {true, false, true}}}), 108, 100);
  place(ts, 0, shape("مکان کے اندر - دن", {}, true), 108, 130);
  const float scale = 1.5f;
  auto whole = *render_page(Renderer(0), ts, 0, scale);
  for (int workers : {0, 1, 4}) {
    auto strip = *render_page_strip(Renderer(std::uint16_t(workers)), ts, 0, scale, 140, 215);
    // Stops here on a wrong height.
    ASSERT_EQ(strip.height, 75u);
    const std::size_t row = std::size_t(whole.width) * 4;
    const std::vector<std::uint8_t> rows(whole.pixels.begin() + 140 * row,
                                         whole.pixels.begin() + 215 * row);
    EXPECT_EQ(strip.pixels, rows) << workers << " workers";
  }
}

TEST(Render, RowsDrawnInPlaceOverAnotherImageAreTheRowsOfTheWholePage) {
  TypesetScript ts = blank_script();
  place(ts, 0, shape("A line of action that runs on.", {{2, 6, {true, false, true}}}), 108, 100);
  place(ts, 0, shape("مکان کے اندر - دن", {}, true), 108, 130);
  const float scale = 1.5f;
  const PageImage whole = *render_page(Renderer(0), ts, 0, scale);
  const std::size_t row = std::size_t(whole.width) * 4;
  // The image drawn into holds something else entirely: bytes of every value,
  // transparent ones included, which the paper must replace.
  std::vector<std::uint8_t> old(whole.pixels.size());
  // The multiplier alone would repeat every 256 bytes; adding the pixel number shifts each repeat,
  // so a row written to the wrong place is less likely to match by chance.
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = std::uint8_t(i * 37 + i / 4);
  struct Rows {
    std::uint32_t first, end;
  };
  for (int workers : {0, 1, 4}) {
    // A strip in the middle, the first row alone, the whole page and the last three rows, so both
    // edges of the image are covered.
    for (Rows rows : {Rows{140, 215}, Rows{0, 1}, Rows{0, whole.height}, Rows{whole.height - 3, whole.height}}) {
      std::vector<std::uint8_t> image = old;
      ASSERT_TRUE(render_page_rows_into(Renderer(std::uint16_t(workers)), ts, 0, scale, rows.first, rows.end, image,
                                        whole.width)
                      .ok());
      // Byte offsets of the first row drawn and of the row after the last.
      const auto from = std::ptrdiff_t(rows.first * row), to = std::ptrdiff_t(rows.end * row);
      EXPECT_TRUE(std::equal(image.begin() + from, image.begin() + to, whole.pixels.begin() + from))
          << workers << " workers, rows " << rows.first << "-" << rows.end;
      // Rows before and after the range must still hold the old bytes.
      EXPECT_TRUE(std::equal(image.begin(), image.begin() + from, old.begin()) &&
                  std::equal(image.begin() + to, image.end(), old.begin() + to))
          << "rows outside " << rows.first << "-" << rows.end << " changed";
      // The same rows into a strip of their own, a byte longer than they need.
      std::vector<std::uint8_t> strip(old.begin(), old.begin() + (to - from) + 1);
      ASSERT_TRUE(render_page_rows_to(Renderer(std::uint16_t(workers)), ts, 0, scale, rows.first, rows.end, strip,
                                      whole.width)
                      .ok());
      EXPECT_TRUE(std::equal(strip.begin(), strip.end() - 1, whole.pixels.begin() + from))
          << workers << " workers, rows " << rows.first << "-" << rows.end << " into a strip";
      EXPECT_EQ(strip.back(), old[std::size_t(to - from)]) << "past the rows asked for";
    }
  }
}

// A line's ink stays inside the rows `page_line_ink` gives it: the page drawn
// without the line differs from the page with it only there. That is what
// lets a changed line be drawn again by its rows alone.
TEST(Render, ALinesInkStaysInsideTheRowsGivenIt) {
  // Mixes what can carry ink beyond a line's own box: underlines, bold and sheared letters, Urdu,
  // and lines set close together.
  TypesetScript ts = blank_script();
  place(ts, 0, shape("EXT. ROAD - DAWN", {{0, 4, {true, false, true}}}), 108, 100);
  place(ts, 0, shape("مکان کے اندر - دن، سڑک خالی ہے", {{0, 8, {true, false, false}}}, true), 108, 116);
  place(ts, 0, shape("Sheared words, underlined, close below.", {{0, 14, {false, true, true}}}), 108, 140);
  place(ts, 0, shape("A last line of plain action.", {}), 108, 152);
  const float scale = 2.7f;
  const Renderer renderer(0);
  const std::vector<LineInk> inks = page_line_ink(renderer, ts, 0);
  // One entry for each item, so no line escapes the check below.
  ASSERT_EQ(inks.size(), ts.pages[0].items.size());
  const PageImage whole = *render_page(renderer, ts, 0, scale);
  const std::size_t row = std::size_t(whole.width) * 4;
  for (const LineInk& ink : inks) {
    EXPECT_LT(ink.top, ink.bottom);
    TypesetScript without = ts;
    // Only the item is removed. Items refer to layouts by index, so the layouts stay and the other
    // lines keep theirs.
    without.pages[0].items.erase(without.pages[0].items.begin() + std::ptrdiff_t(ink.item));
    const PageImage rest = *render_page(renderer, without, 0, scale);
    int changed = 0;
    for (std::uint32_t y = 0; y < whole.height; ++y) {
      // Rows that are equal in both pages owe nothing to this line.
      if (std::memcmp(&whole.pixels[y * row], &rest.pixels[y * row], row) == 0) continue;
      ++changed;
      // Row y covers y to y + 1, so its lower edge must reach the ink's top. For a top of 100.5
      // points, 271.35 pixels, row 271 may change but row 270 may not.
      EXPECT_GE(double(y) + 1, ink.top * scale) << "item " << ink.item << ", row " << y;
      // The upper edge of the row is tested here: a bottom of 112 points is 302.4 pixels, so row
      // 302 may change and row 303 may not.
      EXPECT_LE(double(y), ink.bottom * scale) << "item " << ink.item << ", row " << y;
    }
    // Without a changed row the two bounds above would never have been tested.
    EXPECT_GT(changed, 0) << "item " << ink.item << " leaves ink";
  }
  EXPECT_TRUE(page_line_ink(renderer, ts, 1).empty()) << "a page past the last";
}

// The window draws page images in cairo's own format: the same pixels, each
// one native-endian word (alpha, red, green, blue from the top byte down),
// whole or drawn in place, on any number of workers.
TEST(Render, CairosLayoutHoldsTheSamePixelsAsRgba) {
  TypesetScript ts = blank_script();
  place(ts, 0, shape("A line of action that runs on.", {{2, 6, {true, false, true}}}), 108, 100);
  place(ts, 0, shape("مکان کے اندر - دن", {}, true), 108, 130);
  const float scale = 1.5f;
  const PageImage rgba = *render_page(Renderer(0), ts, 0, scale);
  // Compares pixel by pixel after packing the RGBA reference into a word. This works without
  // multiplying by alpha because page pixels are opaque, and at alpha 255 premultiplied and
  // straight colour are the same.
  auto expect_same = [&](const std::vector<std::uint8_t>& pixels, const std::string& what) {
    ASSERT_EQ(pixels.size(), rgba.pixels.size()) << what;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      std::uint32_t word = 0;
      // Copying the bytes reads the word in the machine's own order, as cairo stores it.
      std::memcpy(&word, &pixels[i], 4);
      // The RGBA bytes 17, 34, 51, 255 become 0xff112233.
      const std::uint32_t want = std::uint32_t(rgba.pixels[i + 3]) << 24 | std::uint32_t(rgba.pixels[i]) << 16 |
                                 std::uint32_t(rgba.pixels[i + 1]) << 8 | rgba.pixels[i + 2];
      // Mismatches are counted so that a broken layout gives one failure, not one for each pixel.
      differ += word != want;
    }
    EXPECT_EQ(differ, 0u) << what;
  };
  for (int workers : {0, 4}) {
    const Renderer renderer(static_cast<std::uint16_t>(workers));
    const PageImage argb = *render_page(renderer, ts, 0, scale, PixelLayout::CairoArgb32);
    EXPECT_EQ(argb.layout, PixelLayout::CairoArgb32);
    expect_same(argb.pixels, std::to_string(workers) + " workers, whole");
    std::vector<std::uint8_t> redrawn = argb.pixels;
    // Clears the rows about to be redrawn, so any pixel the in-place drawing misses stays zero and
    // is counted as different.
    std::fill(redrawn.begin() + std::ptrdiff_t(140 * rgba.width * 4), redrawn.begin() + std::ptrdiff_t(215 * rgba.width * 4), 0);
    ASSERT_TRUE(render_page_rows_into(renderer, ts, 0, scale, 140, 215, redrawn, rgba.width, PixelLayout::CairoArgb32).ok());
    expect_same(redrawn, std::to_string(workers) + " workers, rows drawn in place");
  }
}

TEST(Render, RowsOutsideThePageImageAreAnError) {
  const TypesetScript ts = one_line("INT. HOUSE - DAY");
  const PageImage whole = *render_page(Renderer(0), ts, 0, 1);
  std::vector<std::uint8_t> image = whole.pixels;
  struct Case {
    std::uint32_t first, end, width;
  };
  // In turn: an end one row past the page, no rows, reversed rows, a width of 0, and a width twice
  // that of the page.
  for (Case c : {Case{0, whole.height + 1, whole.width}, Case{10, 10, whole.width}, Case{20, 10, whole.width},
                 Case{0, 10, 0}, Case{0, whole.height, whole.width * 2}}) {
    EXPECT_FALSE(render_page_rows_into(Renderer(0), ts, 0, 1, c.first, c.end, image, c.width).ok())
        << c.first << "-" << c.end << ", " << c.width << " wide";
  }
  // Compared once after all the cases, so a refusal by any of them that had already written
  // something shows up here.
  EXPECT_EQ(image, whole.pixels) << "a refused drawing must leave the image alone";
  // Ten rows of 612 pixels need 24480 bytes; this is one byte less.
  std::vector<std::uint8_t> strip(std::size_t(whole.width) * 4 * 10 - 1);
  EXPECT_FALSE(render_page_rows_to(Renderer(0), ts, 0, 1, 5, 15, strip, whole.width).ok()) << "a strip too short";
  EXPECT_FALSE(render_page_rows_to(Renderer(0), ts, 0, 1, 5, 5, strip, whole.width).ok()) << "no rows";
}

TEST(Render, PagesOnWorkersAreTheSamePixelsAsOnOneThread) {
  // Each worker draws only the lines whose ink can reach its band: tall
  // Nastaliq lines, emphasis and lines packed close must still come out
  // exactly as when one thread draws everything.
  TypesetScript ts = blank_script();
  const std::string urdu = "یہ کبھی کافی نہیں ہوتا۔ تم جانتے تھے جب تم نے اسے شہر بھیجا تھا، بِسْمِ اللّٰہ";
  float top = 40;
  // Scripts alternate on k % 2 and emphasis cycles on k % 3, so within six lines each script
  // appears bold, italic and with neither. The start of every line is underlined.
  for (int k = 0; k < 14; ++k) {
    const bool rtl = k % 2 == 1;
    std::vector<Mark> marks = {Mark{0, 20, Emphasis{k % 3 == 0, k % 3 == 1, true}}};
    place(ts, 0, shape(rtl ? urdu : "Rain hammers the tin roof while AMNA counts the coins twice", marks, rtl),
          108, top);
    top += rtl ? 37 : 13;  // lines close enough to cross band edges
  }
  // The scales include ones that put line tops between pixel rows, where a band edge could change
  // antialiasing.
  for (float scale : {1.0f, 4.0f / 3.0f, 2.5f}) {
    const auto alone = *render_page(Renderer(0), ts, 0, scale);
    for (int workers : {1, 4}) {
      EXPECT_EQ(render_page(Renderer(std::uint16_t(workers)), ts, 0, scale)->pixels, alone.pixels)
          << workers << " workers at " << scale;
    }
  }
}

// The highlight colour depends on how light the paper is, taken as the sum of its three channels:
// 384 still counts as light and 383 as dark, either side of half of 765.
TEST(Render, HighlightsOfThisPageOnlyInThePaperColoursShade) {
  TypesetScript ts = blank_script(2);
  struct Case {
    std::optional<PageColours> colours;
    Px want;
  };
  const Case cases[] = {
      {std::nullopt, {255, 236, 140, 255}},
      {PageColours{{128, 128, 128}, {230, 230, 230}}, {255, 236, 140, 255}},  // sum 384
      {PageColours{{127, 128, 128}, {230, 230, 230}}, {92, 77, 22, 255}},     // sum 383
  };
  for (const Case& c : cases) {
    Renderer renderer(0);
    renderer.page_colours = c.colours;
    // One highlight on the page drawn, index 1, and one on page 0 at a place that must stay plain
    // paper.
    renderer.set_highlights({{1, 100, 100, 200, 120}, {0, 300, 300, 400, 320}});
    auto image = *render_page(renderer, ts, 1, 1);
    EXPECT_EQ(at(image, 150, 110), c.want);
    // Without page colours the paper is white.
    const Rgb paper = c.colours ? c.colours->paper : Rgb{255, 255, 255};
    EXPECT_EQ(at(image, 350, 310), (Px{paper.r, paper.g, paper.b, 255}))
        << "another page's highlight";
  }
}

// The script has one page and page 5 is asked for. The highlight belongs to that page number, not
// to any item, so it still appears.
TEST(Render, APagePastTheLastGivesPaperAndItsHighlights) {
  Renderer renderer(0);
  renderer.set_highlights({{5, 10, 10, 20, 20}});
  auto image = *render_page(renderer, one_line("Some text"), 5, 1);
  EXPECT_EQ(at(image, 15, 15), (Px{255, 236, 140, 255}));
  // The highlight's red is 255, so it does not count as ink and the whole page can be searched.
  EXPECT_EQ(ink_in(image, 0, 0, 612, 792), 0);
}

TEST(Render, InkReplacesDarkTextButNotColouredText) {
  TypesetScript ts = blank_script();
  place(ts, 0, shape("DARK TEXT HERE"), 108, 72);
  place(ts, 0, testing::shape_coloured("RED TEXT HERE", {200, 0, 0, 255}), 108, 200);
  Renderer renderer(0);
  // Dark paper with light ink, so text left black would be nearly invisible.
  renderer.page_colours = PageColours{{30, 30, 30}, {220, 210, 200}};
  auto image = *render_page(renderer, ts, 0, 2);
  int light = 0, red = 0;
  // At scale 2 the first line's top is row 144. The replaced ink has red 220 and the paper 30, so
  // a limit of 150 separates them.
  for (std::uint32_t y = 144; y < 172; ++y)
    for (std::uint32_t x = 216; x < 500; ++x) light += at(image, x, y).r > 150;
  for (std::uint32_t y = 400; y < 428; ++y)
    for (std::uint32_t x = 216; x < 500; ++x) {
      const Px p = at(image, x, y);
      // Red text keeps its low green. Had it been given the page's ink its green would be 210, and
      // the paper's red of 30 is too low to count.
      red += p.r > 120 && p.g < 60;
    }
  EXPECT_GT(light, 100);
  EXPECT_GT(red, 100);
}

TEST(Render, SyntheticBoldAndItalicAndUnderline) {
  // Gulzar has no bold face: bold Urdu text is stroked and carries more ink.
  const std::string urdu = "مکان کے اندر";
  const Mark bold{0, urdu.size(), {true, false, false}};
  auto plain = *render_page(Renderer(0), one_line(urdu, {}, true), 0, 2);
  auto stroked = *render_page(Renderer(0), one_line(urdu, {bold}, true), 0, 2);
  // A margin of a tenth is asked for, so rounding differences alone do not pass as bold.
  EXPECT_GT(ink_in(stroked, 0, 0, 1224, 300), ink_in(plain, 0, 0, 1224, 300) * 11 / 10);

  // Courier Prime has no italic face here: italic is sheared about the
  // baseline, so the tops of the letters lean right and the feet stay.
  const std::string word = "IIIIIIII";
  auto upright = *render_page(Renderer(0), one_line(word), 0, 4);
  auto sheared = *render_page(Renderer(0), one_line(word, {{0, 8, {false, true, false}}}), 0, 4);
  // Finds the first dark pixel in a row, or -1 when the row has none.
  auto left_edge = [](const PageImage& image, std::uint32_t y) {
    for (std::uint32_t x = 0; x < image.width; ++x)
      if (at(image, x, y).r < 128) return int(x);
    return -1;
  };
  const LayoutSnapshot& snap = shape(word)->layout;
  // The top row is two points below the line's top, and the foot row one point above the baseline,
  // both turned into pixels at scale 4. The first is 74 × 4 = 296.
  const auto top_row = std::uint32_t((72 + 2) * 4), foot_row = std::uint32_t((72 + snap.lines[0].baseline - snap.lines[0].top - 1) * 4);
  // Shear moves a point sideways in proportion to its height above the baseline, so the top must
  // shift by more than 3 pixels while the foot stays within 3.
  EXPECT_GT(left_edge(sheared, top_row), left_edge(upright, top_row) + 3);
  EXPECT_NEAR(left_edge(sheared, foot_row), left_edge(upright, foot_row), 3);

  // An underline is a rule below the baseline across the run.
  auto under = *render_page(Renderer(0), one_line(word, {{0, 8, {false, false, true}}}), 0, 4);
  const auto below = std::uint32_t((72 + snap.lines[0].baseline - snap.lines[0].top) * 4) + 2;
  // The plain word is measured in the same six rows, so the difference comes from the underline
  // and not from the letters.
  EXPECT_GT(ink_in(under, 0, below, 2448, below + 6), ink_in(upright, 0, below, 2448, below + 6) + 100);
}

}  // namespace
}  // namespace qirt::render
