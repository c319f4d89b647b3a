#pragma once
// The kept frame handed to GTK as a grid of tiles. A tile whose pixels did not
// change keeps its render node from the frame before, which GTK's renderers
// compare by identity: only the tiles a frame drew again are damaged, uploaded
// (GL) or copied to the screen (cairo). A caret's blink is one tile. For the GL
// renderer a tile is a texture, which it uploads once; for the cairo renderer
// a cairo node over an image of its own, which cairo paints only where the
// frame's damage is (a texture it would convert whole on every frame).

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

  // Tiles of `frame` (ARGB32, `width` × `height` device pixels) that meet
  // `damage` are made anew; a frame of another size makes them all anew.
  void update(cairo_surface_t* frame, int width, int height, const std::vector<DeviceBox>& damage, bool textures);
  // Every tile, `device_scale` device pixels to the widget's pixel.
  void append(GtkSnapshot* snapshot, float device_scale) const;
  // How many tiles the last update made anew.
  size_t remade() const { return remade_; }
  // The tiles' nodes, row by row.
  const std::vector<GskRenderNode*>& nodes() const { return nodes_; }
  void clear();

  // Device pixels. GL's tiles are wider than the 256 pixels up to which GTK's
  // GL renderer packs a texture into a shared atlas, which would keep every
  // tile ever made until it compacts the atlas (a quarter of a gigabyte).
  static constexpr int kSize = 128;
  static constexpr int kTextureWidth = 512;

 private:
  GskRenderNode* make(cairo_surface_t* frame, const DeviceBox& box) const;

  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
  bool textures_ = true;
  std::vector<GskRenderNode*> nodes_;  // row by row; owned
  std::vector<DeviceBox> boxes_;
  size_t remade_ = 0;
};

}  // namespace qirt::gui::gtk_window
