#pragma once
// The kept frame handed to GTK as a grid of tiles. A tile whose pixels did not
// change keeps its render node from the frame before, which GTK's renderers
// compare by identity: only the tiles whose pixels changed are damaged,
// uploaded (GL) or copied to the screen (cairo). A tile the frame's damage
// meets is compared with the frame there first, so a drawing done again to
// the same pixels (a page strip drawn again for the one glyph typed in it)
// leaves its tiles as they were. Each tile keeps its pixels: for the GL
// renderer a texture over them, which it uploads once; for the cairo renderer
// a cairo node painting them, which cairo paints only where the frame's damage
// is (a texture it would convert whole on every frame).

#include <gtk/gtk.h>

#include <vector>

#include "qirt/gui/cairo/retained_frame.hpp"

namespace qirt::gui::gtk_window {

class FrameTiles {
 public:
  FrameTiles() = default;
  ~FrameTiles();
  FrameTiles(const FrameTiles&) = delete;
  FrameTiles& operator=(const FrameTiles&) = delete;

  // Tiles of `frame` (ARGB32, `width` × `height` device pixels) whose pixels
  // differ from the frame's inside `damage` are made anew; a frame of another
  // size makes them all anew. Outside `damage` the frame must be as before.
  void update(cairo_surface_t* frame, int width, int height, const std::vector<DeviceBox>& damage, bool textures);
  // Every tile, `device_scale` device pixels to the widget's pixel.
  void append(GtkSnapshot* snapshot, float device_scale) const;
  // How many tiles the last update made anew, and their pixels: what GTK
  // draws again for the frame.
  size_t remade() const { return remade_; }
  int64_t remade_pixels() const { return remade_pixels_; }
  // The tiles' nodes, row by row.
  const std::vector<GskRenderNode*>& nodes() const { return nodes_; }
  void clear();

  // Device pixels. GTK's cairo renderer paints a frame's damage into an image
  // of its own, new each frame, whose memory the kernel hands over a page at a
  // time: each row a tile spans costs a page, so tiles are wide and low. GL's
  // tiles are wider than the 256 pixels up to which GTK's GL renderer packs a
  // texture into a shared atlas, which would keep every tile ever made until
  // it compacts the atlas (a quarter of a gigabyte).
  static constexpr int kWidth = 128, kHeight = 64;
  static constexpr int kTextureWidth = 512;

 private:
  struct Tile {
    GskRenderNode* node = nullptr;
    GBytes* pixels = nullptr;             // rows of the tile's width, no padding
    cairo_surface_t* surface = nullptr;   // over `pixels`, which the cairo node paints
  };
  // The tile's pixels, and its node over them.
  Tile make(cairo_surface_t* frame, const DeviceBox& box) const;
  static void release(Tile& tile);
  // Whether the tile at `box` holds the frame's pixels inside `area`.
  static bool holds(const Tile& tile, const DeviceBox& box, cairo_surface_t* frame, const DeviceBox& area);

  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
  bool textures_ = true;
  std::vector<Tile> tiles_;               // row by row; owned
  // Tiles replaced by the last update, which GTK's last frame may still hold
  // (released while held, a cairo tile's pixels would be copied for it).
  std::vector<Tile> retired_;
  std::vector<GskRenderNode*> nodes_;     // the tiles' nodes, for GTK
  std::vector<DeviceBox> boxes_;
  size_t remade_ = 0;
  int64_t remade_pixels_ = 0;
};

}  // namespace qirt::gui::gtk_window
