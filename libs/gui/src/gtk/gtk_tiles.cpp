/*
 * Cuts a finished cairo frame into a grid of copied pixel blocks, each wrapped in a render node
 * that GTK can reuse from frame to frame. update lays the grid out anew when the size or the kind
 * of node changes; otherwise it compares the damaged parts with the kept copies and remakes only
 * the blocks that differ. Replaced blocks wait in retired_ until the next update or clear. append
 * only hands over the nodes the last update left, so update has to run first.
 */
#include "gtk_tiles.hpp"

#include <cstring>

namespace qirt::gui::gtk_window {

FrameTiles::~FrameTiles() { clear(); }

void FrameTiles::release(Tile& tile) {
  // The node first: a cairo node's recording holds the tile's surface as a
  // snapshot, which the surface would copy out if it went before it.
  if (tile.node) gsk_render_node_unref(tile.node);
  // The surface borrows the memory of `pixels`, so it has to go before the bytes are released.
  if (tile.surface) cairo_surface_destroy(tile.surface);
  if (tile.pixels) g_bytes_unref(tile.pixels);
  tile = Tile{};
}

// With the sizes at 0, the next valid frame counts as fresh and builds the whole grid.
void FrameTiles::clear() {
  for (Tile& t : tiles_) release(t);
  for (Tile& t : retired_) release(t);
  tiles_.clear(), retired_.clear(), nodes_.clear(), boxes_.clear();
  width_ = height_ = columns_ = rows_ = 0;
}

FrameTiles::Tile FrameTiles::make(cairo_surface_t* frame, const DeviceBox& box) const {
  const int w = box.x1 - box.x0, h = box.y1 - box.y0;
  const int stride = cairo_image_surface_get_stride(frame);
  const unsigned char* src = cairo_image_surface_get_data(frame);
  const size_t row = size_t(w) * 4;
  auto* pixels = static_cast<unsigned char*>(g_malloc(row * h));
  for (int y = 0; y < h; ++y)
    std::memcpy(pixels + row * y, src + size_t(box.y0 + y) * stride + size_t(box.x0) * 4, row);
  Tile tile;
  // The bytes take over the allocation without copying, so `pixels` stays valid for the surface
  // below as long as the tile holds them.
  tile.pixels = g_bytes_new_take(pixels, row * h);
  graphene_rect_t bounds = GRAPHENE_RECT_INIT(float(box.x0), float(box.y0), float(w), float(h));
  if (!textures_) {
    // ARGB32 rows of four bytes a pixel are cairo's own stride at any width.
    tile.surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, w, h, int(row));
    tile.node = gsk_cairo_node_new(&bounds);
    cairo_t* cr = gsk_cairo_node_get_draw_context(tile.node);
    // Nodes are placed in frame coordinates, so the tile's image is shifted to its box and append
    // needs no offsets.
    cairo_set_source_surface(cr, tile.surface, box.x0, box.y0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return tile;
  }
  // Cairo's ARGB32 is premultiplied BGRA in memory on this machine's byte order, GDK's default.
  GdkTexture* texture = gdk_memory_texture_new(w, h, GDK_MEMORY_DEFAULT, tile.pixels, row);
  tile.node = gsk_texture_node_new(texture, &bounds);
  // The node keeps its own reference to the texture.
  g_object_unref(texture);
  return tile;
}

// `area` must lie inside `box`. Rows are offset by the difference: a box starting at x = 128 and
// an area at 130 compare from byte 8 of the tile's row.
bool FrameTiles::holds(const Tile& tile, const DeviceBox& box, cairo_surface_t* frame, const DeviceBox& area) {
  if (!tile.pixels) return false;
  const size_t row = size_t(box.x1 - box.x0) * 4;
  const auto* mine = static_cast<const unsigned char*>(g_bytes_get_data(tile.pixels, nullptr));
  const int stride = cairo_image_surface_get_stride(frame);
  const unsigned char* src = cairo_image_surface_get_data(frame);
  const size_t span = size_t(area.x1 - area.x0) * 4;
  for (int y = area.y0; y < area.y1; ++y)
    if (std::memcmp(mine + row * (y - box.y0) + size_t(area.x0 - box.x0) * 4, src + size_t(y) * stride + size_t(area.x0) * 4,
                    span) != 0)
      return false;
  return true;
}

void FrameTiles::update(cairo_surface_t* frame, int width, int height, const std::vector<DeviceBox>& damage,
                        bool textures) {
  remade_ = 0, remade_pixels_ = 0;
  if (!frame || cairo_surface_status(frame) != CAIRO_STATUS_SUCCESS || width <= 0 || height <= 0 ||
      cairo_image_surface_get_width(frame) < width || cairo_image_surface_get_height(frame) < height) {
    clear();
    return;
  }
  const bool fresh = width != width_ || height != height_ || textures != textures_;
  if (fresh) {
    clear();
    width_ = width, height_ = height, textures_ = textures;
    const int across = textures ? kTextureWidth : kWidth;
    // Rounded up, so the last column may be narrow: a width of 300 in steps of 128 gives 3
    // columns, the last covering 256 to 300.
    columns_ = (width + across - 1) / across, rows_ = (height + kHeight - 1) / kHeight;
    tiles_.assign(size_t(columns_) * rows_, Tile{});
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c)
        boxes_.push_back({c * across, r * kHeight, std::min(width, (c + 1) * across), std::min(height, (r + 1) * kHeight)});
  }
  for (Tile& t : retired_) release(t);
  retired_.clear();
  // Finishes pending drawing before the pixels are read directly from memory.
  cairo_surface_flush(frame);
  nodes_.resize(tiles_.size());
  for (size_t i = 0; i < tiles_.size(); ++i) {
    bool stale = !tiles_[i].node;
    for (size_t d = 0; !stale && d < damage.size(); ++d)
      if (DeviceBox area = damage[d].intersection(boxes_[i]); !area.is_empty())
        stale = !holds(tiles_[i], boxes_[i], frame, area);
    if (stale) {
      // Ownership moves to retired_ with this copy; the slot is then overwritten without a
      // release.
      if (tiles_[i].node) retired_.push_back(tiles_[i]);
      tiles_[i] = make(frame, boxes_[i]);
      ++remade_, remade_pixels_ += boxes_[i].area();
    }
    nodes_[i] = tiles_[i].node;
  }
}

void FrameTiles::append(GtkSnapshot* snapshot, float device_scale) const {
  if (nodes_.empty()) return;
  const bool scaled = device_scale != 1;
  if (scaled) {
    gtk_snapshot_save(snapshot);
    // At a device_scale of 2, a tile 128 device pixels wide covers 64 of the widget's pixels.
    gtk_snapshot_scale(snapshot, 1 / device_scale, 1 / device_scale);
  }
  for (GskRenderNode* n : nodes_)
    if (n) gtk_snapshot_append_node(snapshot, n);
  if (scaled) gtk_snapshot_restore(snapshot);
}

}  // namespace qirt::gui::gtk_window
