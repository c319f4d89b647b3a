/*
 * Checks how an image is cut into tiles and drawn through cairo into one RGBA byte buffer. The
 * first tests examine tile geometry alone; the later ones pass tiles and a drawing callback to
 * draw_image, then inspect the returned bytes or error. The callbacks ignore their tile and worker
 * arguments and draw in whole-image coordinates.
 */
#include "../src/tiles.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace qirt::raster {
namespace {

TEST(Tiles, SplitCoversTheImageOnceWithinTheLimits) {
  const auto tiles = split(10, 7, 4, 3);
  // Columns are 4, 4 and 2 wide, rows 3, 3 and 1 high: nine tiles, the last 2 by 1 at (8, 6).
  ASSERT_EQ(tiles.size(), 9u);
  EXPECT_EQ(tiles.front(), (Tile{0, 0, 4, 3}));
  EXPECT_EQ(tiles.back(), (Tile{8, 6, 2, 1}));
  std::size_t area = 0;
  for (const Tile& t : tiles) {
    EXPECT_LE(t.width, 4u);
    EXPECT_LE(t.height, 3u);
    area += std::size_t(t.width) * t.height;
  }
  EXPECT_EQ(area, 70u);
  EXPECT_TRUE(split(0, 5, 4, 4).empty());
}

TEST(Tiles, WorkersGetABandEachAndWideImagesAreCut) {
  EXPECT_EQ(tiles_for(100, 100, 4).size(), 4u);
  EXPECT_EQ(tiles_for(100, 100, 0).size(), 1u);
  // Rows too few to share stay one band; more make a band a worker at most.
  EXPECT_EQ(tiles_for(100, 77, 4, 384).size(), 1u);
  // 1000 rows hold two full shares of 384, so two of the four workers get a band; 1940 rows hold
  // five, capped at four.
  EXPECT_EQ(tiles_for(100, 1000, 4, 384).size(), 2u);
  EXPECT_EQ(tiles_for(100, 1940, 4, 384).size(), 4u);
  EXPECT_EQ(tiles_for(100, 1000, 0, 384).size(), 1u);
  // Zero workers still means one band, so the three tiles come from cutting the width alone.
  const auto wide = tiles_for(65535, 2, 0);
  ASSERT_EQ(wide.size(), 3u);
  for (const Tile& t : wide) EXPECT_LE(t.width, max_surface_side);
}

// A drawing in image coordinates: a diagonal gradient and a circle that
// crosses tile edges.
void scene(cairo_t* cr, const Tile&, unsigned) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 37, 23);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 1, 1);
  cairo_set_source(cr, p);
  // 6.3 is just over two pi, so the arc closes into a full circle.
  cairo_arc(cr, 18, 11, 9.5, 0, 6.3);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

TEST(Tiles, TiledAndThreadedDrawingMatchesOneSurface) {
  const auto whole = split(37, 23, 37, 23);
  const auto pieces = split(37, 23, 6, 5);
  auto one = draw_image(37, 23, whole, Alpha::Opaque, 0, scene);
  auto tiled = draw_image(37, 23, pieces, Alpha::Opaque, 3, scene);
  ASSERT_TRUE(one.ok());
  ASSERT_TRUE(tiled.ok());
  int worst = 0;
  for (std::size_t i = 0; i < one->size(); ++i)
    worst = std::max(worst, std::abs(int((*one)[i]) - int((*tiled)[i])));
  EXPECT_LE(worst, 1) << "tile edges must not show";
}

TEST(Tiles, PixelsComeOutAsRgbaBytes) {
  auto paint = [](double r, double g, double b, double a) {
    return [=](cairo_t* cr, const Tile&, unsigned) {
      // SOURCE replaces the pixel, alpha included; under the default OVER a transparent paint
      // would change nothing.
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_rgba(cr, r, g, b, a);
      cairo_paint(cr);
    };
  };
  const auto tiles = split(5, 3, 5, 3);
  struct Case {
    Alpha alpha;
    double a;
    std::array<std::uint8_t, 4> want;
  };
  // Three different channel values expose a swapped byte order: 0.2, 0.4 and 0.8 times 255 give
  // 51, 102 and 204.
  const Case cases[] = {
      {Alpha::Opaque, 1.0, {51, 102, 204, 255}},
      {Alpha::Straight, 1.0, {51, 102, 204, 255}},
      {Alpha::Straight, 0.0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto image = draw_image(5, 3, tiles, c.alpha, 0, paint(0.2, 0.4, 0.8, c.a));
    ASSERT_TRUE(image.ok());
    ASSERT_EQ(image->size(), 5u * 3u * 4u);
    for (std::size_t i = 0; i < image->size(); i += 4)
      EXPECT_EQ((std::array<std::uint8_t, 4>{(*image)[i], (*image)[i + 1], (*image)[i + 2], (*image)[i + 3]}), c.want)
          << "pixel " << i / 4 << ", alpha " << c.a;
  }
}

TEST(Tiles, AnImageTooLargeForMemoryIsAnError) {
  // 2^48 bytes cannot be allocated anywhere; 2^64 bytes do not even have a size.
  const Tile tile{0, 0, 1, 1};
  // At four bytes a pixel, the second size wraps to 0 in 64-bit arithmetic, so the product must be
  // checked before allocating.
  for (auto [w, h] : {std::pair{0x40000000u, 0x10000u}, {0x80000000u, 0x80000000u}}) {
    auto image = draw_image(w, h, {&tile, 1}, Alpha::Opaque, 0, scene);
    ASSERT_FALSE(image.ok()) << w << " x " << h;
    EXPECT_NE(image.error().text.find("not enough memory"), std::string::npos);
  }
}

}  // namespace
}  // namespace qirt::raster
