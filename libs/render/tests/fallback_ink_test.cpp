// Text in scripts the program's fonts lack is drawn, in an installed face,
// where the layout put it.

#include "qirt/render/render.hpp"

#include "page_fixture.hpp"
#include "qirt/layout/installed_fonts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace qirt::render {
namespace {

// Reads only the red byte, which is enough for black text on white paper. The rectangle excludes
// x1 and y1 and is clipped to the image.
int dark_pixels(const PageImage& image, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
                std::uint32_t y1) {
  int n = 0;
  for (std::uint32_t y = y0; y < std::min(y1, image.height); ++y)
    for (std::uint32_t x = x0; x < std::min(x1, image.width); ++x)
      if (image.pixels[(std::size_t(y) * image.width + x) * 4] < 128) ++n;
  return n;
}

TEST(FallbackInk, CyrillicAndCjkLinesAreVisible) {
  struct Case {
    const char* name;
    char32_t probe;
    const char* line;
  };
  // The probe is one character of each script, used to ask whether the machine has a face for it.
  const Case cases[] = {{"Cyrillic", U'Ж', "Жили были"}, {"CJK", U'你', "你好世界"}};
  const Renderer renderer(1);
  for (const Case& c : cases) {
    // Without such a face there is nothing to draw with, so the case is passed over, not failed.
    if (!testing::installed_font_covers(c.probe)) {
      std::printf("no installed font covers %s; skipped\n", c.name);
      continue;
    }
    TypesetScript ts = testing::blank_script();
    testing::place(ts, 0, testing::shape(c.line), 108, 72);
    const auto image = render_page(renderer, ts, 0, 1);
    ASSERT_TRUE(image.ok()) << c.name;
    // At scale 1 a point is a pixel, so the box starts exactly where place put the line.
    EXPECT_GT(dark_pixels(*image, 108, 72, 260, 88), 60) << c.name << ": the line is drawn";
    EXPECT_EQ(dark_pixels(*image, 0, 100, 612, 792), 0) << c.name << ": and nothing else";
  }
}

}  // namespace
}  // namespace qirt::render
