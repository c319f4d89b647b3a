#pragma once
// The cairo renderer: quads with borders and soft shadows, Pango paragraphs,
// images, tinted SVG icons, canvas geometry and the page cache; also renders a
// whole runtime into an image.

#include <list>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qirt/gui/platform.hpp"
#include "qirt/gui/renderer.hpp"
#include "qirt/base/result.hpp"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoLayout PangoLayout;

namespace qirt::gui {

class Runtime;

// Surfaces that live from frame to frame: blurred shadow masks, image and SVG
// surfaces, and page rasters by key.
class CairoCache {
 public:
  CairoCache() = default;
  ~CairoCache();
  CairoCache(const CairoCache&) = delete;
  CairoCache& operator=(const CairoCache&) = delete;

  // Drops pages that were not drawn since the last call.
  void end_frame();
  // Brings the surface of the page under `key` up to the raster's version (only
  // the bands that came later, when its updates reach back to what the surface
  // holds) and tells which rows of pixels that changed. A raster in cairo's
  // format is not copied: the surface draws from its pixels and holds it.
  struct PageRefresh {
    uint64_t held = 0;  // the version the surface held before; 0 for none
    std::vector<std::pair<uint32_t, uint32_t>> rows;  // [first, end) ranges that changed
  };
  PageRefresh refresh_page(uint64_t key, const std::shared_ptr<const PageRaster>& raster);
  // A page still on screen though not drawn again this frame: its surface stays.
  void keep_page(uint64_t key) {
    if (auto it = pages_.find(key); it != pages_.end()) it->second.used = true;
  }
  size_t page_count() const { return pages_.size(); }
  // How many rows page surfaces took in so far, copied or (from a raster drawn
  // from where it lies) compared with the version before (tests watch the bands).
  uint64_t page_rows_uploaded() const { return page_rows_uploaded_; }
  // The page rasters the cache holds, drawn from without a copy.
  size_t rasters_held() const;
  // Rows [first_row, end_row) of the page under `key` taken into its surface.
  struct PageWrite {
    uint64_t key = 0;
    uint32_t first_row = 0, end_row = 0;
    bool operator==(const PageWrite&) const = default;
  };
  // While on, every copy is logged in order; off (the default) keeps no log.
  void log_page_writes(bool on) { log_writes_ = on; if (!on) page_writes_.clear(); }
  // The writes logged since the last call, and a fresh log.
  std::vector<PageWrite> take_page_writes() { return std::exchange(page_writes_, {}); }

 private:
  friend class CairoRenderer;
  struct Surface {
    cairo_surface_t* surface = nullptr;
    bool used = true;
  };
  struct Page {
    cairo_surface_t* surface = nullptr;
    uint32_t width = 0, height = 0;
    uint64_t uploaded = 0;  // the raster version in the surface; 0 for a fresh one
    bool used = true;
    // The raster whose pixels the surface is over, when it is in cairo's format.
    std::shared_ptr<const PageRaster> raster;
  };
  PageRefresh show_in_place(uint64_t key, Page& page, const std::shared_ptr<const PageRaster>& raster);
  void log_rows(uint64_t key, uint32_t first, uint32_t end);
  static void release(Page& page);
  std::map<std::string, Surface> shadows_;
  std::map<uint64_t, Surface> images_;
  std::map<std::tuple<uint64_t, int, int, bool>, Surface> svgs_;
  std::map<uint64_t, Page> pages_;
  uint64_t page_rows_uploaded_ = 0;
  bool log_writes_ = false;
  std::vector<PageWrite> page_writes_;
  int frames_ = 0;
};

class CairoRenderer final : public WidgetRenderer {
 public:
  // `scale`: device pixels per logical pixel; the renderer applies it.
  CairoRenderer(cairo_t* cr, float scale, CairoCache& cache);
  ~CairoRenderer() override;

  void fill_quad(const Quad& quad, const Background& background) override;
  void fill_paragraph(const Paragraph& paragraph, Point origin, Color color, const Rectangle& clip) override;
  // A paragraph's Pango layout, drawn as fill_paragraph draws it.
  void fill_layout(PangoLayout* layout, Point origin, Color color, const Rectangle& clip);
  void draw_image(const Image& image, const Rectangle& bounds, float opacity = 1) override;
  void draw_svg(const SvgHandle& svg, std::optional<Color> tint, const Rectangle& bounds) override;
  void draw_frame(const canvas::Frame& frame, Point origin) override;
  void draw_page(uint64_t key, const std::shared_ptr<const PageRaster>& raster, const Rectangle& bounds) override;
  void push_clip(const Rectangle& bounds) override;
  void pop_clip() override;
  void push_translation(Vector v) override;
  void pop_translation() override;
  float scale_factor() const override { return scale_; }

 private:
  void shadow(const Quad& quad);
  cairo_t* cr_;
  float scale_;
  CairoCache& cache_;
  int depth_ = 0;
};

// Straight RGBA pixels of a whole frame of the runtime at `device_scale`.
Screenshot render_to_image(Runtime& runtime, CairoCache& cache, float device_scale = 1);

// Writes a screenshot as an 8-bit RGBA PNG file.
Result<void> write_png(const Screenshot& shot, const std::filesystem::path& file);

// Converts a cairo ARGB32 surface (premultiplied, native order) to straight RGBA.
std::vector<uint8_t> surface_to_rgba(cairo_surface_t* surface);

}  // namespace qirt::gui
