#include "qirt/render/icon.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace qirt::icon {
namespace {

struct Pixel {
  std::uint8_t r, g, b, a;
};

Pixel at(const std::vector<std::uint8_t>& image, int n, int x, int y) {
  const std::size_t i = (std::size_t(y) * n + x) * 4;
  return {image[i], image[i + 1], image[i + 2], image[i + 3]};
}

TEST(Icon, HasFourBytesPerPixelAtEverySize) {
  for (int n : {1, 16, 64, 216}) {
    auto image = render_icon(std::uint16_t(n));
    ASSERT_TRUE(image.ok()) << n;
    EXPECT_EQ(image->size(), std::size_t(n) * n * 4) << n;
  }
  EXPECT_EQ(render_icon(64)->size(), 4096u * 4);
  EXPECT_EQ(render_icon(216)->size(), 46656u * 4);
  EXPECT_TRUE(render_icon(0)->empty());
}

TEST(Icon, CornersAreTransparentAndTheTileIsOpaque) {
  const int n = 216;
  auto image = *render_icon(n);
  for (auto [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}, {3, 3}}) {
    const Pixel p = at(image, n, x, y);
    EXPECT_EQ(p.a, 0) << x << "," << y;
    EXPECT_EQ(p.r + p.g + p.b, 0) << "a transparent pixel carries no colour";
  }
  // Inside the tile, left of the spine: the dark tile fill, fully opaque.
  const Pixel tile = at(image, n, 40, 108);
  EXPECT_EQ(tile.a, 255);
  EXPECT_LT(tile.r, 60);
  // The page is light paper.
  const Pixel page = at(image, n, 150, 165);
  EXPECT_EQ(page.a, 255);
  EXPECT_GT(page.r, 220);
}

TEST(Icon, ShadowBelowTheTileIsPartlyTransparentBlack) {
  const int n = 512;
  auto image = *render_icon(n);
  // Below the tile's bottom edge (924 units = 462 px), inside the shadow.
  const Pixel shadow = at(image, n, 256, 466);
  EXPECT_GT(shadow.a, 0);
  EXPECT_LT(shadow.a, 80);
  EXPECT_EQ(shadow.r + shadow.g + shadow.b, 0);
}

TEST(Icon, EdgePixelsCarryStraightColour) {
  // At 200 px the tile's top edge (100 units) falls in the middle of row 19:
  // the pixel is about half covered, and its straight colour stays that of
  // the tile instead of being darkened by its coverage.
  const int n = 200;
  auto image = *render_icon(n);
  const Pixel edge = at(image, n, 100, 19);
  const Pixel inside = at(image, n, 100, 21);
  ASSERT_GT(edge.a, 40);
  ASSERT_LT(edge.a, 215);
  EXPECT_EQ(inside.a, 255);
  EXPECT_GT(edge.r + edge.g + edge.b, (inside.r + inside.g + inside.b) * 3 / 4);
}

TEST(Icon, WordMarkIsCentredInItsBox) {
  const int n = 1024;
  auto image = *render_icon(n);
  int x0 = n, y0 = n, x1 = -1, y1 = -1;
  for (int y = 240; y < 600; ++y)
    for (int x = 382; x < 762; ++x)
      if (at(image, n, x, y).r < 128) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  ASSERT_GE(x1, 0) << "no ink on the page";
  EXPECT_NEAR((x0 + x1 + 1) / 2.0, 566, 2.0);
  EXPECT_NEAR((y0 + y1 + 1) / 2.0, 450, 2.0);
  EXPECT_LE(x1 + 1 - x0, 301);
  EXPECT_LE(y1 + 1 - y0, 252);
  // The box is filled in one of its directions.
  EXPECT_TRUE(x1 + 1 - x0 >= 296 || y1 + 1 - y0 >= 247);
}

TEST(Icon, SizesDrawTheSameDesign) {
  // The 1024 px icon halved matches the 512 px icon closely.
  auto big = *render_icon(1024), small = *render_icon(512);
  long long diff = 0;
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      const Pixel s = at(small, 512, x, y);
      int a = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) a += at(big, 1024, 2 * x + dx, 2 * y + dy).a;
      diff += std::abs(a / 4 - s.a);
    }
  EXPECT_LT(double(diff) / (512 * 512), 2.0);
}

}  // namespace
}  // namespace qirt::icon
