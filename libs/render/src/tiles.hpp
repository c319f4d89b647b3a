#pragma once
// Drawing an image through cairo image surfaces, which refuse more than
// 32,767 pixels per side: the image is cut into tiles that each fit, each tile
// is drawn on a surface of its own (optionally by worker threads), and the
// tiles are copied into one RGBA buffer.

#include "qirt/core/result.hpp"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace qirt::raster {

inline constexpr std::uint32_t max_surface_side = 32767;

struct Tile {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Tile&) const = default;
};

// Tiles covering width × height in reading order, none wider than max_width
// nor taller than max_height (both at least 1).
std::vector<Tile> split(std::uint32_t width, std::uint32_t height, std::uint32_t max_width,
                        std::uint32_t max_height);

// Tiles for a drawing that `workers` threads share: at most max_surface_side
// per side, and the rows cut into about one band per worker, none of fewer
// than `min_rows` rows while the drawing has that many.
std::vector<Tile> tiles_for(std::uint32_t width, std::uint32_t height, unsigned workers, std::uint32_t min_rows = 1);

// Cairo: the pixels are left as cairo drew them (premultiplied ARGB32, one
// native-endian word a pixel), the format cairo and the window draw from.
enum class Alpha : std::uint8_t { Straight, Opaque, Cairo };

// Called once per tile with a fresh context whose user space is the whole
// image's pixel space (the tile's offset is already applied), and the number
// of the thread drawing it (0 on the calling thread, 1 .. workers on the pool's).
using DrawTile = std::function<void(cairo_t*, const Tile&, unsigned thread)>;

// width × height × 4 bytes of RGBA; every tile is drawn by `draw` and copied
// in, converting cairo's premultiplied pixels to straight alpha, or to opaque
// pixels when every pixel is known to be covered (or not at all: Alpha::Cairo). Uses `workers` threads of the process's pool (0:
// the calling thread only). A surface or buffer that cannot be allocated is an
// error naming the size.
// width × height × 4 zero bytes; an image that cannot be allocated is an
// error naming the size.
Result<std::vector<std::uint8_t>> allocate_image(std::uint32_t width, std::uint32_t height);

Result<std::vector<std::uint8_t>> draw_image(std::uint32_t width, std::uint32_t height,
                                             std::span<const Tile> tiles, Alpha alpha,
                                             unsigned workers, const DrawTile& draw);

// The same drawing into `pixels`, which holds at least width × height × 4
// bytes and is written over where the tiles lie: a band of a page image
// drawn in place, without a buffer of its own. The tiles must cover every
// byte whose old content the drawing does not paint over.
Status draw_into(std::span<std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                 std::span<const Tile> tiles, Alpha alpha, unsigned workers, const DrawTile& draw);

}  // namespace qirt::raster
