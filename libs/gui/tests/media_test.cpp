#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <cairo.h>
#include <unistd.h>

#include "app.hpp"
#include "qirt/gui/canvas.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/gui/toggler.hpp"

namespace qirt::gui {
namespace {

using namespace testing;
using ::testing::ElementsAre;

const Color kRed = Color::rgb8(255, 0, 0), kGreen = Color::rgb8(0, 255, 0), kBlue = Color::rgb8(0, 0, 255);

TEST(ImageWidget, DrawsStraightRgbaScaled) {
  // 2 x 2: red, green / blue, transparent.
  Image img = Image::from_rgba(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0});
  auto h = launch({[img](const AppState&) -> Element {
    return image(img).width(Length::fixed(100)).height(Length::fixed(100));
  }});
  Screenshot s = h->frame();
  EXPECT_TRUE(near(Headless::pixel(s, 10, 10), kRed, 0.05f));
  EXPECT_TRUE(near(Headless::pixel(s, 90, 10), kGreen, 0.05f));
  EXPECT_TRUE(near(Headless::pixel(s, 10, 90), kBlue, 0.05f));
  EXPECT_TRUE(near(Headless::pixel(s, 90, 90), Color::white, 0.05f));  // the background shows through
  EXPECT_TRUE(near(Headless::pixel(s, 150, 10), Color::white, 0.05f));  // nothing outside its bounds
  EXPECT_EQ(Image::from_rgba(3, 3, {1, 2, 3}).width, 0u);  // pixels that do not fit the size draw nothing
}

TEST(SvgWidget, RendersInlineSvgTintedByItsStyle) {
  SvgHandle dot = SvgHandle::from_text(
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><circle cx="5" cy="5" r="4" fill="black"/></svg>)");
  auto h = launch({[dot](const AppState&) -> Element {
    return row(svg(dot).width(Length::fixed(40)).height(Length::fixed(40)).style([](const Theme&, SvgStatus s) {
      return SvgStyle{s == SvgStatus::Hovered ? kBlue : kRed};
    }), svg(SvgHandle::from_text("<svg broken")).width(Length::fixed(40)).height(Length::fixed(40)));
  }});
  Screenshot s = h->frame();
  EXPECT_TRUE(near(Headless::pixel(s, 20, 20), kRed, 0.05f));
  EXPECT_TRUE(near(Headless::pixel(s, 1, 1), Color::white, 0.05f));  // outside the circle
  EXPECT_TRUE(near(Headless::pixel(s, 60, 20), Color::white, 0.05f));  // a broken icon draws nothing
  h->send(move(20, 20));
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 20, 20), kBlue, 0.05f));
}

TEST(TogglerWidget, ReportsTheFlipAndShowsTheState) {
  auto h = launch({[](const AppState& s) -> Element {
    return toggler<Msg>(s.variant == 1).size(20).on_toggle([](bool on) { return Msg(on ? "on" : "off"); });
  }, [](AppState& s, const Msg& m) {
    s.variant = m == "on" ? 1 : 0;
    return Task<Msg>::none();
  }});
  Color knob = default_toggler(Theme::light(), {TogglerStatus::Kind::Active, false}).foreground;
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 10, 10), knob, 0.05f));  // knob on the left
  h->send({move(20, 10), press()});
  h->send({move(500, 500)});
  EXPECT_THAT(log_of(*h), ElementsAre("on"));
  Color on_knob = default_toggler(Theme::light(), {TogglerStatus::Kind::Active, true}).foreground;
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 30, 10), on_knob, 0.05f));  // and now on the right
  h->send({move(20, 10), press()});
  EXPECT_THAT(log_of(*h), ElementsAre("on", "off"));
}

TEST(TogglerWidget, LabelBeforeTheSwitchAndTheWholeWidthClicks) {
  auto h = launch({[](const AppState&) -> Element {
    return toggler<Msg>(false).size(18).spacing(8).label("Dark mode").on_toggle([](bool on) { return Msg(on ? "on" : "off"); });
  }});
  h->send(move(1, 1));
  Screenshot s = h->frame();
  float label = fonts()->measure("Dark mode", Font{}, 16).width;
  Color track = default_toggler(Theme::light(), {TogglerStatus::Kind::Hovered, false}).background;
  EXPECT_TRUE(near(Headless::pixel(s, label + 8 + 18, 4), track, 0.05f));  // the track's middle, after the label
  h->send(press());  // on the label
  EXPECT_THAT(log_of(*h), ElementsAre("on"));
}

struct Marker {
  struct State {
    std::optional<Point> mark;
  };
  void draw(const State& s, canvas::Frame& f, const Theme&, Rectangle, Cursor) const {
    f.fill_rectangle({0, 0, 20, 20}, kRed);
    if (s.mark) f.fill(canvas::Path().circle(*s.mark, 5), kBlue);
    f.stroke(canvas::Path().move_to({0, 50}).line_to({100, 50}), {kGreen, 4, canvas::LineCap::Round, canvas::LineJoin::Round});
  }
  std::pair<EventStatus, std::optional<Msg>> update(State& s, const Event& e, Rectangle b, Cursor c) const {
    if (std::holds_alternative<ButtonPressed>(e) && c.is_over(b)) {
      s.mark = *c.point - Vector{b.x, b.y};
      return {EventStatus::Captured, "mark " + std::to_string(static_cast<int>(s.mark->x))};
    }
    return {EventStatus::Ignored, std::nullopt};
  }
  Interaction mouse_interaction(const State&, Rectangle b, Cursor c) const {
    return c.is_over(b) ? Interaction::Text : Interaction::None;
  }
};

TEST(CanvasWidget, DrawsFramesAndKeepsItsProgramState) {
  auto h = launch({[](const AppState&) -> Element {
    return container(canvas_of<Msg>(Marker{}).width(Length::fixed(100)).height(Length::fixed(100))).padding(10);
  }});
  Screenshot s = h->frame();
  EXPECT_TRUE(near(Headless::pixel(s, 15, 15), kRed));
  EXPECT_TRUE(near(Headless::pixel(s, 50, 60), kGreen, 0.05f));
  h->send({move(80, 80), press()});
  EXPECT_THAT(log_of(*h), ElementsAre("mark 70"));
  EXPECT_EQ(h->cursor(), Interaction::Text);
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 80, 80), kBlue, 0.05f));
}

std::shared_ptr<PageRaster> solid_page(uint32_t w, uint32_t h, Color c, uint64_t version) {
  auto r = std::make_shared<PageRaster>();
  r->width = w, r->height = h, r->version = r->oldest_version = version;
  r->pixels.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < r->pixels.size(); i += 4) {
    r->pixels[i] = static_cast<uint8_t>(c.r * 255), r->pixels[i + 1] = static_cast<uint8_t>(c.g * 255);
    r->pixels[i + 2] = static_cast<uint8_t>(c.b * 255), r->pixels[i + 3] = 255;
  }
  return r;
}

// The next version of a raster with rows [first, end) painted blue.
std::shared_ptr<PageRaster> with_blue_band(const PageRaster& before, uint32_t first, uint32_t end) {
  auto r = std::make_shared<PageRaster>(before);
  r->version = before.version + 1;
  r->updates.push_back({r->version, first, end});
  for (uint32_t y = first; y < end; ++y)
    for (uint32_t x = 0; x < r->width; ++x) {
      uint8_t* p = &r->pixels[(static_cast<size_t>(y) * r->width + x) * 4];
      p[0] = 0, p[1] = 0, p[2] = 255;
    }
  return r;
}

TEST(PageCache, UploadsOnlyNewBandsAndTrimsUnusedPages) {
  struct Shared {
    std::shared_ptr<const PageRaster> page;
    bool shown = true;
  };
  auto shared = std::make_shared<Shared>();
  auto first = solid_page(100, 100, kRed, 1);
  shared->page = first;
  auto h = launch({[shared](const AppState&) -> Element {
    if (!shared->shown) return space(Length::fill(), Length::fill());
    return page_image(7, shared->page).width(Length::fixed(200)).height(Length::fixed(200));
  }});
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 100, 100), kRed));
  EXPECT_EQ(h->cache().page_rows_uploaded(), 100u);

  auto second = with_blue_band(*first, 10, 20);
  shared->page = second;
  h->runtime().deliver(Msg("rebuild"));
  Screenshot s = h->frame();
  EXPECT_EQ(h->cache().page_rows_uploaded(), 110u);  // only the new band
  EXPECT_TRUE(near(Headless::pixel(s, 100, 30), kBlue));  // rows 10..20, scaled twice
  EXPECT_TRUE(near(Headless::pixel(s, 100, 100), kRed));

  // Two versions on, both bands of the list are newer than what the cache holds.
  auto third = with_blue_band(*second, 50, 55);
  auto fourth = with_blue_band(*third, 60, 62);
  shared->page = fourth;
  h->runtime().deliver(Msg("rebuild"));
  h->frame();
  EXPECT_EQ(h->cache().page_rows_uploaded(), 117u);
  h->frame();  // the same version again: nothing to upload
  EXPECT_EQ(h->cache().page_rows_uploaded(), 117u);

  // Updates that no longer reach back to the cached version: the whole raster.
  auto fifth = with_blue_band(*fourth, 70, 71);
  fifth->oldest_version = fifth->version;
  fifth->updates = {{fifth->version, 70, 71}};
  auto sixth = with_blue_band(*fifth, 80, 81);
  sixth->oldest_version = sixth->version;
  sixth->updates = {{sixth->version, 80, 81}};
  shared->page = sixth;
  h->runtime().deliver(Msg("rebuild"));
  h->frame();
  EXPECT_EQ(h->cache().page_rows_uploaded(), 217u);

  shared->page = solid_page(50, 50, kGreen, 9);  // another size replaces the surface
  h->runtime().deliver(Msg("rebuild"));
  EXPECT_TRUE(near(Headless::pixel(h->frame(), 100, 100), kGreen));
  EXPECT_EQ(h->cache().page_rows_uploaded(), 267u);

  shared->shown = false;
  h->runtime().deliver(Msg("rebuild"));
  h->frame();
  EXPECT_EQ(h->cache().page_count(), 0u);  // not drawn in a frame: dropped
}

// The raster in cairo's ARGB32, one native-endian word a pixel.
std::shared_ptr<PageRaster> in_cairo_format(const PageRaster& rgba) {
  auto r = std::make_shared<PageRaster>(rgba);
  r->format = RasterFormat::CairoArgb32;
  for (size_t i = 0; i < r->pixels.size(); i += 4) {
    const uint8_t* p = &rgba.pixels[i];
    const uint32_t word = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    std::memcpy(&r->pixels[i], &word, 4);
  }
  return r;
}

// A raster in cairo's format is drawn from its own pixels, which the cache
// holds while the page is shown instead of a copy: frames come out as from
// the same raster in RGBA, a new version's bands are taken in, and a page no
// longer drawn lets its raster go.
TEST(PageCache, ARasterInCairosFormatIsShownWithoutACopy) {
  struct Shared {
    std::shared_ptr<const PageRaster> page;
    bool shown = true;
  };
  auto rgba = std::make_shared<Shared>(), argb = std::make_shared<Shared>();
  auto host = [](std::shared_ptr<Shared> shared) {
    return launch({[shared](const AppState&) -> Element {
      if (!shared->shown) return space(Length::fill(), Length::fill());
      return container(page_image(7, shared->page).width(Length::fixed(50)).height(Length::fixed(50))).padding(10);
    }});
  };
  auto first = solid_page(100, 100, kRed, 1);
  for (uint32_t y = 0; y < 100; ++y)
    for (uint32_t x = 0; x < 100; ++x) {
      uint8_t* p = &first->pixels[(size_t{y} * 100 + x) * 4];
      p[0] = static_cast<uint8_t>(x * 5), p[1] = static_cast<uint8_t>(y * 3), p[2] = static_cast<uint8_t>(x ^ y);
    }
  rgba->page = first;
  argb->page = in_cairo_format(*first);
  auto a = host(rgba), b = host(argb);
  EXPECT_EQ(a->frame().rgba, b->frame().rgba) << "the first frame";
  EXPECT_EQ(b->cache().rasters_held(), 1u);
  EXPECT_EQ(a->cache().rasters_held(), 0u) << "an RGBA raster is copied";
  const uint64_t rows = b->cache().page_rows_uploaded();

  auto second = with_blue_band(*first, 10, 20);
  rgba->page = second;
  argb->page = in_cairo_format(*second);
  for (auto* h : {&a, &b}) (*h)->runtime().deliver(Msg("rebuild"));
  const Screenshot banded = b->frame();
  EXPECT_EQ(a->frame().rgba, banded.rgba) << "after a band";
  EXPECT_TRUE(near(Headless::pixel(banded, 40, 17), kBlue));  // rows 10..20 at half size, from 10
  EXPECT_EQ(b->cache().page_rows_uploaded(), rows + 10) << "only the new band is taken in";
  EXPECT_EQ(b->cache().rasters_held(), 1u) << "the version before is let go";

  argb->shown = false;
  b->runtime().deliver(Msg("rebuild"));
  b->frame();
  EXPECT_EQ(b->cache().rasters_held(), 0u);
  EXPECT_EQ(argb->page.use_count(), 1) << "a page not drawn is not held";
}

// A raster in cairo's format whose new version lists rows the renderer found
// changed (exact) has them taken as they are; bands merely drawn are compared
// with the version shown, to the rows that differ.
TEST(PageCache, ExactRowsAreTakenAsTheyAreAndDrawnBandsCompared) {
  using Rows = std::vector<std::pair<uint32_t, uint32_t>>;
  CairoCache cache;
  std::shared_ptr<const PageRaster> shown = in_cairo_format(*solid_page(40, 100, kRed, 1));
  EXPECT_EQ(cache.refresh_page(4, shown).rows, (Rows{{0, 100}})) << "a page first shown";
  struct Case {
    const char* name;
    uint32_t painted_from, painted_to;  // rows the new version paints blue
    std::vector<BandUpdate> listed;
    Rows changed;
  };
  const Case cases[] = {
      {"a band drawn, part of it changed", 10, 15, {{0, 0, 20, false}}, {{10, 15}}},
      {"rows found changed", 30, 32, {{0, 30, 35, true}}, {{30, 35}}},
      {"both, joined where they meet", 50, 60, {{0, 50, 55, true}, {0, 40, 70, false}}, {{50, 60}}},
      {"nothing changed in a band drawn", 0, 0, {{0, 80, 90, false}}, {}},
  };
  for (const Case& c : cases) {
    auto next = std::make_shared<PageRaster>(*shown);
    next->version = shown->version + 1;
    for (BandUpdate u : c.listed) u.version = next->version, next->updates.push_back(u);
    const auto blue = in_cairo_format(*with_blue_band(*solid_page(40, 100, kRed, 1), c.painted_from, c.painted_to));
    const size_t row = 40 * 4;
    std::memcpy(&next->pixels[c.painted_from * row], &blue->pixels[c.painted_from * row],
                (c.painted_to - c.painted_from) * row);
    const CairoCache::PageRefresh refreshed = cache.refresh_page(4, next);
    EXPECT_EQ(refreshed.held, shown->version) << c.name;
    EXPECT_EQ(refreshed.rows, c.changed) << c.name;
    shown = next;
  }
}

// A raster rounded up from the page's edge holds a row and a column more than
// the page's box: it is still copied pixel for pixel (the box cuts the extra
// off), while one two pixels larger is sampled down.
TEST(PageCache, ARasterAPixelLargerThanItsBoxIsCopiedAsIs) {
  auto patterned = [](uint32_t side) {
    auto r = solid_page(side, side, kRed, 1);
    for (uint32_t y = 0; y < side; ++y)
      for (uint32_t x = 0; x < side; ++x) {
        uint8_t* p = &r->pixels[(static_cast<size_t>(y) * side + x) * 4];
        p[0] = static_cast<uint8_t>(x * 5), p[1] = static_cast<uint8_t>(y * 3), p[2] = static_cast<uint8_t>(x ^ y);
      }
    return r;
  };
  for (uint32_t side : {100u, 101u, 102u}) {
    std::shared_ptr<const PageRaster> raster = patterned(side);
    auto h = launch({[raster](const AppState&) -> Element {
      return container(page_image(3, raster).width(Length::fixed(50)).height(Length::fixed(50))).padding(10);
    }});
    h->frame();
    CairoCache cache;
    Screenshot frame = render_to_image(h->runtime(), cache, 2);
    bool as_is = true;
    for (uint32_t y = 0; y < 100 && as_is; ++y)
      for (uint32_t x = 0; x < 100 && as_is; ++x)
        as_is = std::memcmp(&frame.rgba[((y + 20) * size_t{frame.width} + x + 20) * 4],
                            &raster->pixels[(size_t{y} * side + x) * 4], 4) == 0;
    EXPECT_EQ(as_is, side != 102) << side << " pixels for 100";
    // Nothing of the raster spills past the box.
    EXPECT_EQ(Headless::pixel(frame, 60.25f, 35), Headless::pixel(frame, 65, 35)) << side;
  }
}

// Page pixels reach the screen premultiplied, as a*c/255 truncated: opaque
// rows (reordered only) and translucent ones alike.
TEST(PageCache, PixelsAreUploadedPremultiplied) {
  auto raster = std::make_shared<PageRaster>();
  constexpr uint32_t w = 259;  // four pixels at a time, and a tail
  raster->width = w, raster->height = 3;
  raster->pixels.resize(w * 3 * 4);
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &raster->pixels[(y * w + x) * 4];
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(300 - x), p[2] = static_cast<uint8_t>(x * 7 + y);
      p[3] = y == 1 ? static_cast<uint8_t>(x) : 255;  // the middle row translucent
    }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, 3);
  CairoCache cache;
  {
    cairo_t* cr = cairo_create(s);
    CairoRenderer r(cr, 1, cache);
    r.draw_page(1, raster, {0, 0, float(w), 3});
    cairo_destroy(cr);
  }
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int mismatched = 0;
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = &raster->pixels[(y * w + x) * 4];
      uint32_t a = p[3];
      uint32_t want = a << 24 | (p[0] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[2] * a / 255);
      uint32_t got;
      std::memcpy(&got, data + y * cairo_image_surface_get_stride(s) + x * 4, 4);
      mismatched += got != want;
    }
  EXPECT_EQ(mismatched, 0);
  cairo_surface_destroy(s);
}

// A page at exactly half its raster's size is drawn pixel for pixel as cairo's
// bilinear filter draws it, inside any clip of whole or part pixels, at whole
// and fractional device scales, and with the rounded-up edge a box cuts off.
TEST(PageCache, HalvedPagesAreTheBilinearFiltersPixels) {
  struct Case {
    const char* name;
    float scale;
    Rectangle bounds;                 // logical
    std::vector<Rectangle> clips;     // logical; none: the whole target
    uint32_t extra;                   // raster pixels past twice the box
    std::vector<Rectangle> damage{};  // device pixels: one clip of them all, as a kept frame's damage
  };
  const std::vector<Case> cases = {
      {"whole page", 1, {3, 5, 40, 30}, {}, 0},
      {"damage boxes", 1, {3, 5, 40, 30}, {{0, 9, 64, 4}, {10, 0, 7, 48}}, 0},
      {"a clip past the page", 1, {3, 5, 40, 30}, {{0, 0, 20, 20}}, 0},
      {"part pixels", 1, {3, 5, 40, 30}, {{4.5f, 6.25f, 11, 9.5f}}, 0},
      {"rounded-up edge", 1, {2, 2, 40, 30}, {{0, 0, 64, 48}}, 1},
      {"device scale 2", 2, {1.5f, 2, 20, 15}, {{3, 3, 10, 6}}, 0},
      {"a fractional scale", 1.25f, {2, 4, 32, 24}, {{0, 8, 40, 8}}, 0},
      {"a frame's damage", 1, {3, 5, 40, 30}, {}, 0, {{5, 7, 20, 3}, {30, 20, 10, 12}, {0, 30, 64, 2}}},
  };
  for (const Case& c : cases) {
    const uint32_t w = uint32_t(std::lround(c.bounds.width * c.scale)) * 2 + c.extra;
    const uint32_t h = uint32_t(std::lround(c.bounds.height * c.scale)) * 2 + c.extra;
    auto raster = std::make_shared<PageRaster>();
    raster->width = w, raster->height = h, raster->format = RasterFormat::CairoArgb32;
    raster->pixels.resize(size_t{w} * h * 4);
    uint32_t seed = 43;
    for (size_t i = 0; i < size_t{w} * h; ++i) {
      seed = seed * 1103515245u + 12345u;
      const uint8_t a = i % 7 == 0 ? uint8_t(seed >> 24) : 255;  // some translucent, premultiplied
      uint8_t* p = &raster->pixels[i * 4];
      p[0] = uint8_t((seed >> 8) % (a + 1u)), p[1] = uint8_t((seed >> 16) % (a + 1u)), p[2] = uint8_t(seed % (a + 1u));
      p[3] = a;
    }
    auto draw = [&](bool reference) {
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64 * 2, 48 * 2);
      cairo_t* cr = cairo_create(s);
      cairo_set_source_rgba(cr, 0.2, 0.5, 0.7, 1);  // what the page replaces
      cairo_paint(cr);
      for (const Rectangle& d : c.damage) cairo_rectangle(cr, d.x, d.y, d.width, d.height);
      if (!c.damage.empty()) cairo_clip(cr);
      CairoCache cache;
      {
        CairoRenderer r(cr, c.scale, cache);
        for (const Rectangle& clip : c.clips) r.push_clip(clip);
        if (!reference) {
          r.draw_page(1, raster, c.bounds);
        } else {
          // The page as cairo's own filter draws it at one half.
          cairo_surface_t* page = cairo_image_surface_create_for_data(raster->pixels.data(), CAIRO_FORMAT_ARGB32, int(w),
                                                                      int(h), int(w * 4));
          cairo_save(cr);
          cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
          const Rectangle box = r.snap(c.bounds);
          cairo_rectangle(cr, box.x, box.y, box.width, box.height);
          cairo_clip(cr);
          double dx = box.x, dy = box.y;
          cairo_user_to_device(cr, &dx, &dy);
          cairo_identity_matrix(cr);
          cairo_translate(cr, std::round(dx), std::round(dy));
          cairo_scale(cr, 0.5, 0.5);
          cairo_set_source_surface(cr, page, 0, 0);
          cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
          cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
          cairo_paint(cr);
          cairo_restore(cr);
          cairo_surface_destroy(page);
        }
        for (size_t i = 0; i < c.clips.size(); ++i) r.pop_clip();
      }
      cairo_destroy(cr);
      cairo_surface_flush(s);
      const unsigned char* d = cairo_image_surface_get_data(s);
      std::vector<unsigned char> out(d, d + size_t(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s));
      cairo_surface_destroy(s);
      return out;
    };
    const std::vector<unsigned char> got = draw(false), want = draw(true);
    ASSERT_EQ(got.size(), want.size()) << c.name;
    size_t differ = 0;
    for (size_t i = 0; i < got.size(); ++i) differ += got[i] != want[i];
    EXPECT_EQ(differ, 0u) << c.name;
  }
}

// Cairo holds no image wider or taller than 32767 pixels; such an image or page draws nothing
// (and the rest of the frame still draws), as do pixels that do not fit the stated size.
TEST(PageCache, ImagesAndPagesBeyondWhatCairoHoldsDrawNothing) {
  Image wide = Image::from_rgba(40000, 1, std::vector<uint8_t>(40000 * 4, 255));
  Image short_pixels{8, 8, std::make_shared<const std::vector<uint8_t>>(4, 255), 99};
  auto page = solid_page(40000, 1, kRed, 1);
  auto h = launch({[&](const AppState&) -> Element {
    return column(image(wide).width(Length::fixed(100)).height(Length::fixed(10)),
                  image(short_pixels).width(Length::fixed(100)).height(Length::fixed(10)),
                  page_image(3, page).width(Length::fixed(100)).height(Length::fixed(10)),
                  container(fixed_space(100, 10)).style([](const Theme&) {
                    ContainerStyle st;
                    st.background = kBlue;
                    return st;
                  }));
  }});
  Screenshot s = h->frame();
  for (float y : {5.f, 15.f, 25.f}) EXPECT_TRUE(near(Headless::pixel(s, 50, y), Color::white, 0.05f)) << y;
  EXPECT_TRUE(near(Headless::pixel(s, 50, 35), kBlue, 0.05f));
}

// A place that is not a number (a layout fed a NaN spacing) must not put the cairo context
// into its error state, which would blank everything drawn after it in the frame.
TEST(WidgetRenderer, PlacesThatAreNotNumbersLeaveTheRestOfTheFrame) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  Image img = Image::from_rgba(1, 1, {255, 0, 0, 255});
  SvgHandle dot = SvgHandle::from_text(
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10"/></svg>)");
  auto page = solid_page(4, 4, kRed, 1);
  std::vector<std::function<void(WidgetRenderer&)>> odd = {
      [&](WidgetRenderer& r) { r.draw_image(img, {nan, 0, 10, 10}); },
      [&](WidgetRenderer& r) { r.draw_image(img, {0, 0, nan, 10}); },
      [&](WidgetRenderer& r) { r.draw_svg(dot, kRed, {nan, nan, 10, 10}); },
      [&](WidgetRenderer& r) { r.draw_page(1, page, {0, nan, 10, 10}); },
      [&](WidgetRenderer& r) { canvas::Frame f({10, 10}); f.fill_rectangle({0, 0, 5, 5}, kRed); r.draw_frame(f, {nan, 0}); },
      [&](WidgetRenderer& r) {
        canvas::Frame f({10, 10});
        f.fill(canvas::Path().arc({nan, 2}, nan, 0, nan).line_to({nan, nan}).curve_to({nan, 0}, {0, nan}, {1, 1}), kRed);
        f.stroke(canvas::Path().move_to({0, 0}).line_to({nan, 5}).circle({5, 5}, nan), {kRed, nan});
        f.stroke(canvas::Path().move_to({0, 0}).line_to({5, 5}), {kRed, -4});
        f.fill_rectangle({nan, nan, nan, nan}, kRed);
        r.draw_frame(f, {0, 0});
      },
      [&](WidgetRenderer& r) { r.push_translation({nan, 0}); r.pop_translation(); },
      [&](WidgetRenderer& r) { r.push_clip({nan, 0, 10, 10}); r.pop_clip(); },
  };
  for (size_t i = 0; i < odd.size(); ++i) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    cairo_t* cr = cairo_create(surface);
    CairoCache cache;
    {
      CairoRenderer r(cr, 1, cache);
      odd[i](r);
      r.fill_quad(Quad{{0, 0, 20, 20}, {}, {}}, kBlue);
    }
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << i;
    std::vector<uint8_t> px = surface_to_rgba(surface);
    EXPECT_EQ(px[10 * 20 * 4 + 10 * 4 + 2], 255) << i;  // blue
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
}

TEST(Quads, BordersInsideRoundCornersAndSoftShadows) {
  auto h = launch({[](const AppState&) -> Element {
    return container(container(fixed_space(100, 60)).style([](const Theme&) {
      ContainerStyle s;
      s.background = kGreen;
      s.border = {kBlue, 4, Radius(999)};
      s.shadow = {Color{0, 0, 0, 0.8f}, {0, 0}, 10};
      return s;
    })).padding(40);
  }});
  Screenshot s = h->frame();
  EXPECT_TRUE(near(Headless::pixel(s, 90, 41), kBlue, 0.05f));   // the border starts at the edge
  EXPECT_TRUE(near(Headless::pixel(s, 90, 46), kGreen, 0.05f));  // and is 4 px wide
  EXPECT_TRUE(near(Headless::pixel(s, 41, 41), Headless::pixel(s, 41, 41)));
  Color corner = Headless::pixel(s, 42, 42);  // fully round: the corner is outside the shape
  EXPECT_FALSE(near(corner, kBlue, 0.1f));
  Color shade = Headless::pixel(s, 90, 35);  // the shadow spreads outside the bounds
  EXPECT_LT(shade.r, 0.95f);
  EXPECT_GT(shade.r, 0.2f);
  EXPECT_TRUE(near(Headless::pixel(s, 90, 5), Color::white));
}

// Corner radii that are not numbers (a style computed from a zero size) draw square corners
// and leave the rest of the frame alone.
TEST(Quads, RadiiThatAreNotNumbersDrawSquareCorners) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Radius(nan, 4, nan, -3).clamped({40, 20}), Radius(0, 4, 0, 0));
  auto h = launch({[](const AppState&) -> Element {
    auto square = [](Color c, Radius r) -> Element {
      return container(fixed_space(60, 40)).style([c, r](const Theme&) {
        ContainerStyle s;
        s.background = c;
        s.border = {kBlue, 2, r};
        return s;
      });
    };
    return row(square(kGreen, Radius(nan)), square(kRed, Radius(999))).spacing(10);
  }});
  Screenshot s = h->frame();
  EXPECT_TRUE(near(Headless::pixel(s, 0, 0), kBlue, 0.05f));   // a square corner
  EXPECT_TRUE(near(Headless::pixel(s, 30, 20), kGreen, 0.05f));
  EXPECT_TRUE(near(Headless::pixel(s, 100, 20), kRed, 0.05f));  // the next quad still drawn
}

TEST(Quads, LinearGradientsRunAlongTheirAngle) {
  for (float angle : {0.f, 3.14159265f}) {
    auto h = launch({[angle](const AppState&) -> Element {
      return container(fixed_space(200, 20)).style([angle](const Theme&) {
        ContainerStyle s;
        s.background = Gradient{angle, {{0, kRed}, {1, kBlue}}};
        return s;
      });
    }});
    Screenshot s = h->frame();
    Color left = Headless::pixel(s, 2, 10), right = Headless::pixel(s, 197, 10);
    if (angle == 0) {
      EXPECT_GT(left.r, 0.9f);
      EXPECT_GT(right.b, 0.9f);
    } else {
      EXPECT_GT(left.b, 0.9f);
      EXPECT_GT(right.r, 0.9f);
    }
  }
}

}  // namespace
}  // namespace qirt::gui

namespace qirt::gui {
namespace {

// A window larger than cairo can hold gives an empty screenshot, never a size its pixels lack.
TEST(Screenshots, AWindowBeyondWhatCairoHoldsGivesAnEmptyShot) {
  AppSpec spec{[](const AppState&) -> Element { return fixed_space(10, 10); }};
  spec.window = {40000, 10};
  auto h = launch(spec);
  Screenshot shot = h->frame();
  EXPECT_EQ(shot.rgba.size(), static_cast<size_t>(shot.width) * shot.height * 4);
  EXPECT_EQ(shot.width, 0u);
  EXPECT_EQ(Headless::pixel(shot, 5, 5), Color::transparent);
}

TEST(Screenshots, WrittenAsPngAndReadBack) {
  Screenshot shot{2, 1, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
  // Of this process: test runs of other builds on the machine write theirs at the same time.
  auto file = std::filesystem::temp_directory_path() / ("qirt-gui-shot-test-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(write_png(shot, file));
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 2);
  EXPECT_EQ(surface_to_rgba(s), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
  cairo_surface_destroy(s);
  std::filesystem::remove(file);
  EXPECT_FALSE(write_png(Screenshot{3, 3, 1, {1, 2}}, file));
  auto bad = write_png(shot, "/nonexistent/folder/shot.png");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().text.find("/nonexistent/folder/shot.png"), std::string::npos);
}

}  // namespace
}  // namespace qirt::gui
