#include "gtk_tiles.hpp"

#include <cstring>

namespace qirt::gui::gtk_window {

FrameTiles::~FrameTiles() { clear(); }

void FrameTiles::clear() {
  for (GskRenderNode* n : nodes_)
    if (n) gsk_render_node_unref(n);
  nodes_.clear(), boxes_.clear();
  width_ = height_ = columns_ = rows_ = 0;
}

GskRenderNode* FrameTiles::make(cairo_surface_t* frame, const DeviceBox& box) const {
  const int w = box.x1 - box.x0, h = box.y1 - box.y0;
  const int stride = cairo_image_surface_get_stride(frame);
  const unsigned char* src = cairo_image_surface_get_data(frame);
  graphene_rect_t bounds = GRAPHENE_RECT_INIT(float(box.x0), float(box.y0), float(w), float(h));
  if (!textures_) {
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(tile) == CAIRO_STATUS_SUCCESS) {
      unsigned char* dst = cairo_image_surface_get_data(tile);
      const int tile_stride = cairo_image_surface_get_stride(tile);
      for (int y = 0; y < h; ++y)
        std::memcpy(dst + size_t(tile_stride) * y, src + size_t(box.y0 + y) * stride + size_t(box.x0) * 4, size_t(w) * 4);
      cairo_surface_mark_dirty(tile);
    }
    GskRenderNode* node = gsk_cairo_node_new(&bounds);
    cairo_t* cr = gsk_cairo_node_get_draw_context(node);
    cairo_set_source_surface(cr, tile, box.x0, box.y0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(tile);  // the node keeps what it needs
    return node;
  }
  const size_t row = size_t(w) * 4;
  auto* pixels = static_cast<unsigned char*>(g_malloc(row * h));
  for (int y = 0; y < h; ++y)
    std::memcpy(pixels + row * y, src + size_t(box.y0 + y) * stride + size_t(box.x0) * 4, row);
  GBytes* bytes = g_bytes_new_take(pixels, row * h);
  // Cairo's ARGB32 is premultiplied BGRA in memory on this machine's byte order, GDK's default.
  GdkTexture* texture = gdk_memory_texture_new(w, h, GDK_MEMORY_DEFAULT, bytes, row);
  g_bytes_unref(bytes);
  GskRenderNode* node = gsk_texture_node_new(texture, &bounds);
  g_object_unref(texture);
  return node;
}

void FrameTiles::update(cairo_surface_t* frame, int width, int height, const std::vector<DeviceBox>& damage,
                        bool textures) {
  remade_ = 0;
  if (!frame || cairo_surface_status(frame) != CAIRO_STATUS_SUCCESS || width <= 0 || height <= 0) {
    clear();
    return;
  }
  const bool fresh = width != width_ || height != height_ || textures != textures_;
  if (fresh) {
    clear();
    width_ = width, height_ = height, textures_ = textures;
    const int across = textures ? kTextureWidth : kSize;
    columns_ = (width + across - 1) / across, rows_ = (height + kSize - 1) / kSize;
    nodes_.assign(size_t(columns_) * rows_, nullptr);
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c)
        boxes_.push_back({c * across, r * kSize, std::min(width, (c + 1) * across), std::min(height, (r + 1) * kSize)});
  }
  cairo_surface_flush(frame);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    bool stale = fresh || !nodes_[i];
    for (size_t d = 0; !stale && d < damage.size(); ++d) stale = damage[d].intersects(boxes_[i]);
    if (!stale) continue;
    if (nodes_[i]) gsk_render_node_unref(nodes_[i]);
    nodes_[i] = make(frame, boxes_[i]);
    ++remade_;
  }
}

void FrameTiles::append(GtkSnapshot* snapshot, float device_scale) const {
  if (nodes_.empty()) return;
  const bool scaled = device_scale != 1;
  if (scaled) {
    gtk_snapshot_save(snapshot);
    gtk_snapshot_scale(snapshot, 1 / device_scale, 1 / device_scale);
  }
  for (GskRenderNode* n : nodes_)
    if (n) gtk_snapshot_append_node(snapshot, n);
  if (scaled) gtk_snapshot_restore(snapshot);
}

}  // namespace qirt::gui::gtk_window
