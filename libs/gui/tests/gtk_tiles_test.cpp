// The window hands GTK its frame as tiles: only the tiles whose pixels changed
// are new nodes (GTK's renderers damage, upload and paint only those), and
// every tile shows exactly the frame's pixels, as a texture or a cairo node.

#include <gtest/gtest.h>

#if defined(QIRT_GUI_HAS_GTK)

#include <algorithm>
#include <cstring>
#include <vector>

#include "../src/gtk/gtk_tiles.hpp"

namespace qirt::gui {
namespace {

using gtk_window::FrameTiles;
constexpr int H = FrameTiles::kHeight;

// A frame whose every pixel differs from its neighbours.
cairo_surface_t* patterned(int w, int h, uint32_t seed) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  auto* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = 0xff000000u | ((x * 7 + seed) & 0xff) << 16 | ((y * 13) & 0xff) << 8 | ((x ^ y) & 0xff);
      std::memcpy(data + y * stride + x * 4, &v, 4);
    }
  cairo_surface_mark_dirty(s);
  return s;
}

// `frame` with the pixels of `box` given another colour.
void paint(cairo_surface_t* frame, const DeviceBox& box, uint32_t argb) {
  cairo_surface_flush(frame);
  auto* data = cairo_image_surface_get_data(frame);
  const int stride = cairo_image_surface_get_stride(frame);
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) std::memcpy(data + y * stride + x * 4, &argb, 4);
  cairo_surface_mark_dirty(frame);
}

// The tile's pixels as the renderer gets them, in cairo's ARGB32.
std::vector<uint32_t> drawn(GskRenderNode* node, int& w, int& h, int& x0, int& y0) {
  graphene_rect_t b;
  gsk_render_node_get_bounds(node, &b);
  x0 = int(b.origin.x), y0 = int(b.origin.y), w = int(b.size.width), h = int(b.size.height);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (gsk_render_node_get_node_type(node) == GSK_TEXTURE_NODE) {
    gdk_texture_download(gsk_texture_node_get_texture(node), cairo_image_surface_get_data(out),
                         cairo_image_surface_get_stride(out));
    cairo_surface_mark_dirty(out);
  } else {
    cairo_t* cr = cairo_create(out);
    cairo_translate(cr, -x0, -y0);
    gsk_render_node_draw(node, cr);
    cairo_destroy(cr);
  }
  cairo_surface_flush(out);
  std::vector<uint32_t> px(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(&px[size_t(y) * w], cairo_image_surface_get_data(out) + y * cairo_image_surface_get_stride(out), size_t(w) * 4);
  cairo_surface_destroy(out);
  return px;
}

void expect_shows(const FrameTiles& tiles, cairo_surface_t* frame) {
  const auto* data = cairo_image_surface_get_data(frame);
  const int stride = cairo_image_surface_get_stride(frame);
  for (GskRenderNode* node : tiles.nodes()) {
    int w = 0, h = 0, x0 = 0, y0 = 0;
    const std::vector<uint32_t> px = drawn(node, w, h, x0, y0);
    for (int y = 0; y < h; ++y)
      ASSERT_EQ(std::memcmp(&px[size_t(y) * w], data + (y0 + y) * stride + x0 * 4, size_t(w) * 4), 0)
          << "tile at " << x0 << "," << y0 << ", row " << y;
  }
}

TEST(FrameTiles, OnlyTilesWhosePixelsChangedAreNewAndEveryTileShowsTheFrame) {
  // GTK registers its node types when it starts; no display is needed here.
  g_type_ensure(gsk_texture_node_get_type());
  g_type_ensure(gsk_cairo_node_get_type());
  for (bool textures : {true, false}) {
    SCOPED_TRACE(textures ? "textures (GL)" : "cairo nodes");
    const int W = textures ? FrameTiles::kTextureWidth : FrameTiles::kWidth;  // a tile's width
    const int w = 2 * W + 44, h = H + 40;  // 3 × 2 tiles, the last column and row cut short
    cairo_surface_t* frame = patterned(w, h, 0);
    FrameTiles tiles;
    tiles.update(frame, w, h, {}, textures);
    EXPECT_EQ(tiles.remade(), 6u);
    ASSERT_EQ(tiles.nodes().size(), 6u);
    expect_shows(tiles, frame);

    struct Case {
      const char* what;
      std::vector<DeviceBox> changed;  // pixels given a new colour
      std::vector<DeviceBox> damage;   // what the frame says it drew again
      std::vector<size_t> remade;      // tile indices, row by row
    };
    const DeviceBox caret{W + 10, 20, W + 12, 40};
    const Case cases[] = {
        {"nothing changed", {}, {}, {}},
        {"drawn again to the same pixels", {}, {{0, 0, w, h}}, {}},
        {"a caret inside one tile", {caret}, {caret}, {1}},
        {"across a column edge", {{W - 1, 5, W + 1, 9}}, {{W - 1, 5, W + 1, 9}}, {0, 1}},
        {"a strip drawn again for one glyph in it", {{W + 30, 10, W + 36, 30}}, {{0, 8, w, 32}}, {1}},
        {"the short corner tile", {{w - 3, h - 3, w, h}}, {{w - 3, h - 3, w, h}}, {5}},
        {"two boxes far apart", {{0, 0, 4, 4}, {2 * W + 1, H + 1, 2 * W + 2, H + 2}},
         {{0, 0, 4, 4}, {2 * W + 1, H + 1, 2 * W + 2, H + 2}}, {0, 5}},
        {"a change at the last pixel of a damaged row", {{W - 1, H - 1, W, H}}, {{0, H - 1, w, H}}, {0}},
    };
    uint32_t colour = 0xff102030u;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::vector<GskRenderNode*> before = tiles.nodes();
      for (GskRenderNode* n : before) gsk_render_node_ref(n);
      for (const DeviceBox& b : c.changed) paint(frame, b, colour += 0x00010203u);
      tiles.update(frame, w, h, c.damage, textures);
      EXPECT_EQ(tiles.remade(), c.remade.size());
      for (size_t i = 0; i < before.size(); ++i) {
        const bool remade = std::find(c.remade.begin(), c.remade.end(), i) != c.remade.end();
        EXPECT_EQ(tiles.nodes()[i] != before[i], remade) << "tile " << i;
        gsk_render_node_unref(before[i]);
      }
      expect_shows(tiles, frame);
    }
    // A new size makes every tile anew, and they show the new frame.
    cairo_surface_t* wider = patterned(w + W, h, 2);
    tiles.update(wider, w + W, h, {}, textures);
    EXPECT_EQ(tiles.remade(), 8u);
    EXPECT_EQ(tiles.remade_pixels(), int64_t{w + W} * h);
    expect_shows(tiles, wider);
    cairo_surface_destroy(wider);
    cairo_surface_destroy(frame);
  }
}

}  // namespace
}  // namespace qirt::gui

#endif
